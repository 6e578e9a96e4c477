// Delete lists: words and phrases that must not become concepts. Applying a
// list marks every occurrence in a text as deleted (universal or domain);
// nothing leaves the entry sequence. The number remover marks entries made
// only of ASCII digits.
#ifndef TESSARIN_TS_DELETE_LIST_H
#define TESSARIN_TS_DELETE_LIST_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "hv_utils/hv_lock.h"
#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_base.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Engine;
class TS_TextEntry;

// 64-bit FNV-1a of a phrase's key: the text of its first element that is
// not white space; a phrase of white space only throws TS_Exception
// "Element vector was all white space!".
struct TS_ElementPtrVecSingleHash {
    std::uint64_t operator()(const std::vector<TS_Element*>* phrase) const;
};
// Equal keys: the first elements' texts are equal.
struct TS_ElementPtrVecSingleCompare {
    bool operator()(const std::vector<TS_Element*>* a, const std::vector<TS_Element*>* b) const;
};

// Phrases by the text of their first element (owned by the list).
using TS_PhraseTable = std::unordered_multimap<TS_UString, std::vector<TS_Element*>*, TS_UStringHash>;

class TS_DeleteList : public TS_Base, public HV_Lockable {
public:
    enum TS_DeleteListType : std::uint32_t { UNIVERSAL = 0, DOMAIN = 1 };

    // Records the three values; touches no file.
    TS_DeleteList(const HV_String& path, TS_DeleteListType type, bool encrypted);
    TS_DeleteList(const TS_DeleteList&) = delete;
    TS_DeleteList& operator=(const TS_DeleteList&) = delete;
    ~TS_DeleteList() override;

    // Marks every listed phrase of `entries` (under the read lock).
    virtual void Apply(TS_Engine& engine, std::vector<TS_TextEntry*>& entries);
    // Fills the table from the whole file text; one phrase per line.
    virtual void ParseEntries(const TS_UString& text, bool lower);

    // Opens, reads (decrypting when asked) and parses the file; a file that
    // cannot be opened throws the HV_Exception of HV_File.
    void Load(bool lower);
    // Marks entries index .. index + n - 1 (n = the phrase's element count).
    void DeleteText(std::vector<TS_TextEntry*>& entries, unsigned index, const std::vector<TS_Element*>& phrase);
    // Takes the phrase; a phrase already listed (same element texts) is freed
    // and false returned.
    bool AddPhrase(std::vector<TS_Element*>* phrase);
    // Splits `text` into a phrase as text is split and adds it (AddPhrase).
    bool AddPhraseOf(const TS_UString& text);

    const TS_PhraseTable& Phrases() const { return _entries; }
    std::size_t Size() const { return _entries.size(); }
    const HV_String& Path() const { return _path; }
    TS_DeleteListType Type() const { return _type; }

protected:
    TS_PhraseTable _entries;
    HV_String _path;
    TS_DeleteListType _type;
    bool _encrypted;
};

class TS_NumberRemover : public TS_Base {
public:
    // Marks entries whose text is one or more of '0' to '9' and nothing else.
    static void Apply(TS_Engine& engine, std::vector<TS_TextEntry*>& entries);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_DELETE_LIST_H
