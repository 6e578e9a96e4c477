// The command line of the text program: the option names, the options read
// into one TS_Args, the help text, and the checks and registration of the
// input files that "-if" names.
#ifndef TESSARIN_TS_ARGS_H
#define TESSARIN_TS_ARGS_H

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/inputs/ts_if_profile.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

inline const HV_String g_arg_input_file("-if");
inline const HV_String g_arg_input_file_list("-il");
inline const HV_String g_arg_input_file_type("-ift");
inline const HV_String g_arg_input_file_type_text("text");
inline const HV_String g_arg_input_file_type_csv("csv");
inline const HV_String g_arg_input_file_type_json("json");
inline const HV_String g_arg_field_delimiter("-del");
inline const HV_String g_arg_text_field("-text_field");
inline const HV_String g_arg_origin_field("-index_field");
inline const HV_String g_arg_dynetml("-dynetml");
inline const HV_String g_arg_semantic("-semantic");
inline const HV_String g_arg_csv("-csv");
inline const HV_String g_arg_truth("-truth");
inline const HV_String g_arg_indexed_sentiment("-indexed_sentiment");
inline const HV_String g_arg_outdir("-od");
inline const HV_String g_arg_dd("-dd");
inline const HV_String g_arg_dt("-dt");
inline const HV_String g_arg_version("-v");
inline const HV_String g_arg_version_long("--version");
inline const HV_String g_arg_help("-h");
inline const HV_String g_arg_help_long("--help");
inline const HV_String g_arg_concepts_of_interest("-coi");
inline const HV_String g_version("1.0.0.23");

class TS_Args : public TS_Base {
public:
    TS_Args();
    ~TS_Args() override = default;

    // Registers one file, or every file of one folder, with the per-file
    // options given so far, then clears those options.
    void AddInputFile(const HV_String& path);
    // The type named by "-ift" (case ignored); an unknown name is reported
    // and gives plain text.
    TS_FileType::TS_FileType_e FileType() const;
    // The field delimiter of a csv file ("," when none was given); empty for
    // other types.
    TS_UString ValidateDelimiter(const TS_FileType::TS_FileType_e& type) const;
    // Refuses a delimiter of more than one byte, for any input: "-del" calls
    // it where it is given.
    void CheckDelimiter() const;
    // csv and json inputs need a text field.
    void ValidateFields(const TS_FileType::TS_FileType_e& type) const;
    // Every regular file of the folder (sub-folders are not entered).
    void AddFiles(TS_IFProfile& profile, const HV_String& path) const;
    void AddFile(TS_IFProfile& profile, const HV_String& path) const;
    // Also requests the indexed-sentiment output when on.
    void SetIndexedSentiment(bool on);

    // Per-file options, consumed and cleared by the next "-if".
    HV_String _input_file_type;
    HV_String _field_delimiter;
    HV_String _text_field;
    HV_String _origin_field;
    // Options of the whole run.
    HV_String _input_file_list;
    bool _dynetml = false;
    bool _semantic = false;
    bool _csv = false;
    bool _truth = false;
    bool _indexed_sentiment = false;
    HV_String _output_dir;
    HV_String _settings_path;
    HV_String _domain_delete_list;
    HV_String _domain_thesaurus;
    HV_String _concepts_of_interest;
};

void PrintHelp();
// Fills `args` from the command line and registers the input files; every
// error is reported and thrown as TS_Exception; "-v" alone prints the
// version and throws the int 1.
void ParseArgs(int argc, char** argv, TS_Args& args);
// The argument after position i, whatever it is; throws when there is none.
HV_String GetArgVal(int argc, int i, char** argv);

}  // namespace halvorn

#endif  // TESSARIN_TS_ARGS_H
