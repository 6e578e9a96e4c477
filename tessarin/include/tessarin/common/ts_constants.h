// Byte-string constants of the text program: the converter name of support
// files and the suffixes appended to an output base name, one per kind of
// output file. Built before main and only read afterwards; one shared
// instance of each (inline variables).
#ifndef TESSARIN_TS_CONSTANTS_H
#define TESSARIN_TS_CONSTANTS_H

#include "hv_utils/hv_string.h"

namespace halvorn {

inline const HV_String g_encoding("UTF-8");

// The output folder when the settings name none.
inline const HV_String g_default_outdir("./");

inline const HV_String g_summary_pf(".summary.tsv");
inline const HV_String g_semantic_pf(".semantic.xml");
inline const HV_String g_indexed_semantic_pf(".indexed_semantic.xml");
inline const HV_String g_meta_pf(".meta.xml");
inline const HV_String g_concepts_per_line_pf(".tsv");
inline const HV_String g_tessarin_format_pf(".tsf.tsv");
inline const HV_String g_reduced_tessarin_format_pf(".rtsf.tsv");
inline const HV_String g_truth_format_pf(".truth.tsv");
inline const HV_String g_indexed_sentiment_pf(".indexed_sentiment.tsv");
inline const HV_String g_edge_file_pf(".edges.tsv");
inline const HV_String g_node_file_pf(".nodes.tsv");
inline const HV_String g_pro_nouns_file_pf(".pro_nouns.tsv");
inline const HV_String g_absolutist_file_pf(".absolutist.tsv");
inline const HV_String g_abusive_file_pf(".abusive.tsv");
inline const HV_String g_exclusive_file_pf(".exclusives.tsv");

}  // namespace halvorn

#endif  // TESSARIN_TS_CONSTANTS_H
