// The tab-separated tables of a text: concepts per line, the full and the
// reduced concept table, the truth table, the indexed-sentiment table and
// the four usage tables.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <memory>
#include <ostream>

#include "hv_utils/hv_logger.h"
#include "post_processor/tspp_post_processor.h"
#include "tessarin/common/ts_ufile.h"
#include "tessarin/output/ts_concept_stats.h"
#include "tessarin/thesauri/ts_concepts_of_interest.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/run/ts_engine.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/inputs/ts_input_file.h"
#include "tessarin/network/ts_net_builder.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/output/ts_output_file.h"
#include "tessarin/output/ts_output_file_manager.h"
#include "tessarin/settings/ts_settings.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"
#include "tessarin/thesauri/ts_thesaurus_fields.h"

namespace halvorn {

namespace {

const TS_UString kTab("\t");
const TS_UString kLineFeed("\n");

TS_UString Text(const HV_String& text) { return TS_UString(static_cast<const std::string&>(text)); }

// Rows are built by appending in place: a record file writes millions of fields.
void AppendAscii(TS_UString& line, const char* text, std::size_t count) {
    char16_t units[64];
    for (std::size_t i = 0; i < count; ++i) units[i] = static_cast<unsigned char>(text[i]);
    line.append(units, 0, static_cast<int32_t>(count));
}

// A double as "%g" writes it, into `buffer`; returns the end. Most scores
// are whole (0, 1, -1), which "%g" writes as the integer when it has at most
// six digits: those skip the general conversion. Negative zero keeps its sign.
char* FormatNumber(char* buffer, char* end, double value) {
    if (value > -1e6 && value < 1e6 && value == static_cast<double>(static_cast<std::int32_t>(value)) &&
        !(value == 0 && std::signbit(value)))
        return std::to_chars(buffer, end, static_cast<std::int32_t>(value)).ptr;
    return std::to_chars(buffer, end, value, std::chars_format::general, 6).ptr;
}

// The numbers as HV_String::ToString writes them ("%g" for a double).
void AppendNumber(TS_UString& line, double value) {
    char buffer[64];
    const char* end = FormatNumber(buffer, buffer + sizeof buffer, value);
    AppendAscii(line, buffer, static_cast<std::size_t>(end - buffer));
}

void AppendNumber(TS_UString& line, unsigned value) {
    char buffer[16];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    AppendAscii(line, buffer, static_cast<std::size_t>(r.ptr - buffer));
}

TS_UString Number(double value) {
    TS_UString text;
    AppendNumber(text, value);
    return text;
}

TS_UString Number(unsigned value) {
    TS_UString text;
    AppendNumber(text, value);
    return text;
}

// A text made fit for one field, appended: the table's separators become
// blanks, so a row keeps its field count and its line.
void AppendField(TS_UString& line, const TS_UString& text) {
    const int32_t start = line.length();
    line.append(text);
    const char16_t* units = text.getBuffer();
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t unit = units[i];
        if (unit == u'\t' || unit == u'\n' || unit == u'\r') line.setCharAt(start + i, u' ');
    }
}

// The same for rows built in UTF-8: the separators are single bytes, never
// part of a longer character.
void AppendField(std::string& line, const TS_UString& text) {
    const std::size_t start = line.size();
    TS_UFile::AppendUTF8(line, text.getBuffer(), static_cast<std::size_t>(text.length()));
    for (std::size_t i = start; i < line.size(); ++i) {
        const char byte = line[i];
        if (byte == '\t' || byte == '\n' || byte == '\r') line[i] = ' ';
    }
}

void AppendText(std::string& line, const TS_UString& text) {
    TS_UFile::AppendUTF8(line, text.getBuffer(), static_cast<std::size_t>(text.length()));
}

void AppendNumber(std::string& line, double value) {
    char buffer[64];
    const char* end = FormatNumber(buffer, buffer + sizeof buffer, value);
    line.append(buffer, static_cast<std::size_t>(end - buffer));
}

void AppendNumber(std::string& line, unsigned value) {
    char buffer[16];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    line.append(buffer, static_cast<std::size_t>(r.ptr - buffer));
}

// Rows gathered into blocks go to the file a block at a time.
constexpr std::size_t kRowBlock = 64 * 1024;

void FlushRows(TS_UFile& file, std::string& rows, std::size_t atLeast) {
    if (rows.empty() || rows.size() < atLeast) return;
    file.WriteUTF8(rows.data(), rows.size());
    rows.clear();
}

TS_UString Field(const TS_UString& text) {
    TS_UString field;
    AppendField(field, text);
    return field;
}

// A node class's name as UTF-8, converted once per class rather than for
// every row.
const std::string& ClassName(const TS_Ontology& ontology) {
    static const std::array<std::string, TS_Ontology::UNKNOWN + 1> names = [] {
        std::array<std::string, TS_Ontology::UNKNOWN + 1> made;
        for (std::uint32_t t = 0; t < made.size(); ++t)
            AppendText(made[t], TS_Ontology::ToString(TS_Ontology(static_cast<TS_Ontology::Ontology_e>(t))));
        return made;
    }();
    const std::uint32_t type = ontology.Type();
    if (type < names.size()) return names[type];
    // Not a class: ToString refuses it as it always has.
    thread_local std::string other;
    other.clear();
    AppendText(other, TS_Ontology::ToString(ontology));
    return other;
}

// The tabs that end a row's attribute fields, all empty.
const std::string kEmptyAttributes(TS_ThesaurusFields::TF_RELIGIOUS_ROLE - TS_ThesaurusFields::TF_NODE_TYPE + 1, '\t');

// Entry marks of the replacement kinds.
constexpr std::uint32_t kUniversalReplacement =
    TS_TextEntry::UniversalReplacedFlag | TS_TextEntry::ModulatorReplacedFlag | TS_TextEntry::ConnectorReplacedFlag |
    TS_TextEntry::EmoticonReplacedFlag | TS_TextEntry::EmojiReplacedFlag;
constexpr std::uint32_t kUniversalRemoval = TS_TextEntry::UniversalRemovedFlag | TS_TextEntry::ModulatorRemovedFlag |
                                            TS_TextEntry::ConnectorRemovedFlag | TS_TextEntry::EmoticonRemovedFlag |
                                            TS_TextEntry::EmojiRemovedFlag;

const TS_ConceptStats& Stats(const TS_Engine& engine) {
    if (engine.ConceptStats() == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "No concept statistics for the current text");
    return *engine.ConceptStats();
}

// The thesaurus entry whose attributes fill the full table's row, or null.
const TS_ThesaurusEntry* AttributeEntry(const TS_UniqueConcept& concept) {
    const TS_ThesaurusEntry* entry = concept.Entry().ThesaurusEntry();
    return entry != nullptr && entry->HasValidAttributes() ? entry : nullptr;
}

// The distinct concepts of an origin that pass the concepts-of-interest test.
std::vector<const TS_UniqueConcept*> ConceptsOfInterest(TS_NetBuilder& builder, const TS_Origin& origin) {
    std::vector<const TS_UniqueConcept*> concepts;
    for (const TS_UniqueConcept* concept : origin._unique_concepts)
        if (TS_NetParser::ValidConceptOfInterest(builder, concept->Entry())) concepts.push_back(concept);
    return concepts;
}

std::size_t LargestConceptCount(TS_NetBuilder& builder, const std::vector<TS_Origin*>& origins) {
    std::size_t k = 0;
    for (const TS_Origin* origin : origins) k = std::max(k, ConceptsOfInterest(builder, *origin).size());
    return k;
}

// The origin's type text, a tab, then `k` groups of `columns`.
TS_UString OriginHeader(const TS_Origin& origin, std::size_t k, const char* columns) {
    TS_UString header = Field(origin._type) + kTab;
    for (std::size_t i = 0; i < k; ++i) {
        if (i > 0) header += kTab;
        header += TS_UString(columns);
    }
    return header;
}

}  // namespace

bool TS_NetParser::ValidConceptOfInterest(TS_NetBuilder&, const TS_TextEntry& entry) {
    if (!TS_NetBuilder::ValidNodeConcept(entry)) return false;
    if (TS_Settings::_concepts_of_interest.empty() || TS_Settings::_concepts_of_interest.front() == nullptr) return true;
    return TS_Settings::_concepts_of_interest.front()->Find(entry);
}

// ---- concepts per line ----

void TS_NetParser::WriteConceptsPerLineFile(TS_Engine&, TS_OutputFile& file, TS_NetBuilder*,
                                            std::vector<TS_TextEntry*>& entries, bool withNodeClass,
                                            bool withSentiment) {
    HV_LogLine() << "Velk Twitter File" << file.Path() << std::endl;
    TS_UString row;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TS_TextEntry* entry = entries[i];
        if (entry != nullptr && TS_NetBuilder::ValidNodeConcept(*entry)) {
            if (!row.isEmpty()) row += kTab;
            row += Field(entry->Element()->Text());
            if (withNodeClass) row += kTab + TS_Ontology::ToString(entry->Ontology());
            if (withSentiment) row += kTab + Number(entry->SentimentScore(nullptr));
        }
        const bool lineEnd = entry != nullptr && entry->Element()->Text() == kLineFeed;
        if (lineEnd || i + 1 == entries.size()) {
            file.File().Write(row, true);
            row.remove();
        }
    }
}

// ---- full and reduced concept tables ----

namespace {

// The fields of a concept's full-table row between its text and its numbers:
// the thesaurus entry's from-text, class and attributes, or the concept's
// class and empty attributes; each after a tab.
void AppendDescriptionFields(std::string& line, const TS_UniqueConcept& concept) {
    const TS_ThesaurusEntry* thesaurus = AttributeEntry(concept);
    if (thesaurus != nullptr) {
        // Joined before it is converted, as one text.
        TS_UString from;
        for (const TS_Element* element : thesaurus->ConceptFrom().Elements()) from += element->Text();
        line += '\t';
        AppendField(line, from);
        line += '\t';
        line += ClassName(thesaurus->Ontology());
        const auto& attributes = thesaurus->Attributes().Attributes();
        for (unsigned field = TS_ThesaurusFields::TF_NODE_TYPE; field <= TS_ThesaurusFields::TF_RELIGIOUS_ROLE; ++field) {
            line += '\t';
            const auto found = attributes.find(static_cast<TS_ThesaurusFields::TS_ThesaurusField>(field));
            if (found != attributes.end() && found->second != nullptr) AppendField(line, found->second->Value());
        }
    } else {
        line += "\t\t";
        line += ClassName(TS_Ontology(concept.Ontology()));
        line += kEmptyAttributes;
    }
}

// The frequency, mean sentiment and uncertainty fields, each after a tab:
// the end of a row of either table.
void AppendNumberFields(std::string& line, const TS_UniqueConcept& concept) {
    line += '\t';
    AppendNumber(line, concept.Frequency());
    line += '\t';
    AppendNumber(line, concept._sentiment_scores.Mean());
    line += '\t';
    AppendNumber(line, concept._sentiment_scores.Uncertainty());
}

// Whether the concept gets a reduced-table row; logs a mean or an
// uncertainty out of bounds when it does.
bool TakeReducedRow(const TS_UniqueConcept& concept) {
    if (concept.Entry().HasFlag(TS_TextEntry::RemovedOrDeletedFlags)) return false;
    const double mean = concept._sentiment_scores.Mean();
    const double uncertainty = concept._sentiment_scores.Uncertainty();
    if (mean > 1)
        HV_LogLine() << "OUTOFBOUNDS MEAN SENTIMENT" << concept.Text() << " = " << mean << std::endl;
    if (uncertainty > 1)
        HV_LogLine() << "OUTOFBOUNDS UNCERTAINTITY" << concept.Text() << " = " << uncertainty << std::endl;
    return true;
}

}  // namespace

void TS_NetParser::BuildTessarinFormatLine(const TS_UniqueConcept& concept, std::string& line) {
    line.clear();
    AppendField(line, concept.Text());
    AppendDescriptionFields(line, concept);
    AppendNumberFields(line, concept);
}

void TS_NetParser::BuildReducedTessarinFormatLine(const TS_UniqueConcept& concept, std::string& line) {
    line.clear();
    if (!TakeReducedRow(concept)) return;
    AppendField(line, concept.Text());
    AppendNumberFields(line, concept);
}

void TS_NetParser::BuildReducedTessarinFormatHeader(TS_UString& line) {
    line = TS_UString("Concept\tFrequency\tMean Sentiment\tUncertainty");
}

void TS_NetParser::WriteTessarinFormat(TS_Engine& engine, TS_OutputFile& file, TS_NetBuilder&,
                                       std::vector<TS_TextEntry*>&, bool reduced, SharedConceptFields* shared) {
    HV_StepLine() << "Tessarin format File" << file.Path() << std::endl;
    if (file.TakeStart() && reduced) {
        TS_UString header;
        BuildReducedTessarinFormatHeader(header);
        file.File().Write(header, true);
    }
    // The full table's rows are summed for the corpus as they are written,
    // so that it need not read them back; a failed write spoils the sums.
    TSPP_TableSums* sums = reduced ? nullptr : &file.CorpusSums();
    // The other table of the text may have left each concept's text and
    // number fields; else this one leaves them for it.
    const bool keep = shared != nullptr && !shared->_complete;
    std::size_t start = 0;  // of the concept's fields in the shared ones
    std::size_t next = 0;   // the concept's first end in the shared ends
    std::string line;
    std::string rows;
    try {
        const TS_UniqueConceptSet& concepts = Stats(engine)._meta_concepts;
        if (keep) {
            shared->_fields.clear();
            shared->_ends.clear();
        } else if (shared != nullptr && shared->_ends.size() != 2 * concepts.size()) {
            throw TS_Exception(__LINE__, __FILE__, "The shared concept fields are of another text");
        }
        if (keep) shared->_ends.reserve(2 * concepts.size());
        for (const TS_UniqueConcept* concept : concepts) {
            // The row is built at the end of the rows, in place.
            const std::size_t rowStart = rows.size();
            if (shared == nullptr) {
                if (reduced)
                    BuildReducedTessarinFormatLine(*concept, line);
                else
                    BuildTessarinFormatLine(*concept, line);
                rows += line;
            } else {
                if (keep) {
                    AppendField(shared->_fields, concept->Text());
                    shared->_ends.push_back(shared->_fields.size());
                    AppendNumberFields(shared->_fields, *concept);
                    shared->_ends.push_back(shared->_fields.size());
                }
                const std::size_t textEnd = shared->_ends[next];
                const std::size_t numbersEnd = shared->_ends[next + 1];
                next += 2;
                if (!reduced || TakeReducedRow(*concept)) {
                    rows.append(shared->_fields, start, textEnd - start);
                    if (!reduced) AppendDescriptionFields(rows, *concept);
                    rows.append(shared->_fields, textEnd, numbersEnd - textEnd);
                }
                start = numbersEnd;
            }
            if (rows.size() == rowStart) continue;
            if (sums != nullptr) {
                // The frequency is the row's count field.
                sums->AddRow(std::string_view(rows).substr(rowStart), concept->Frequency(), file.TakeFirstRow());
            }
            rows += '\n';
            FlushRows(file.File(), rows, kRowBlock);
        }
        if (keep) shared->_complete = true;
        FlushRows(file.File(), rows, 0);
    } catch (...) {
        if (sums != nullptr) sums->Spoil();
        throw;
    }
}

// ---- truth table ----

void TS_NetParser::WriteTruthFormat(TS_Engine&, TS_OutputFile& file, TS_NetBuilder&,
                                    std::vector<TS_TextEntry*>& entries) {
    if (file.TakeStart()) {
        file.File().Write(TS_UString("Final Value\tConcept\tUT Val\tDT Val\tUT Removed\tDT Removed\tEnd Of Sentence\t"
                                     "Possessive Removed\tTypo Replaced\tTypo Added\tContraction Replaced\t"
                                     "Contraction Added\tThesaurus Sentiment\tThesaurus File\tFinal Sentiment\t"
                                     "Uncertainty"),
                          true);
    }
    const TS_UString quote("\"");
    const TS_UString carriageReturn("\r");
    // A text between double quotes, its separators blanked.
    const auto quoted = [](std::string& row, const TS_UString& text) {
        row += '"';
        AppendField(row, text);
        row += '"';
    };
    const auto flag = [](std::string& row, bool set) {
        row += '\t';
        if (set) row += '1';
    };
    std::string rows;
    for (const TS_TextEntry* entry : entries) {
        if (entry == nullptr || !TS_NetBuilder::ValidNodeConcept(*entry)) continue;
        const TS_Element& element = *entry->Element();
        const TS_ThesaurusEntry* thesaurus = entry->ThesaurusEntry();
        const bool universal = entry->HasFlag(kUniversalReplacement) && thesaurus != nullptr;
        const bool domain = entry->HasFlag(TS_TextEntry::DomainReplacedFlag) && thesaurus != nullptr;

        if (element.Text() == quote)
            rows += "\"\"\"\"";
        else
            quoted(rows, element.Text());
        const TS_UString& original = element.OriginalText();
        rows += '\t';
        if (original == quote)
            rows += "\"'\"'\"";
        else if (original == kLineFeed)
            rows += "\"\\n\"";
        else if (original == carriageReturn)
            rows += "\"\\r\"";
        else
            quoted(rows, original);
        rows += '\t';
        if (universal) quoted(rows, thesaurus->ConceptTo().Text());
        rows += '\t';
        if (domain) quoted(rows, thesaurus->ConceptTo().Text());
        flag(rows, entry->HasFlag(kUniversalRemoval));
        flag(rows, entry->HasFlag(TS_TextEntry::DomainRemovedFlag));
        flag(rows, element.HasFlag(TS_Element::EndOfSentenceFlag));
        flag(rows, element.HasFlag(TS_Element::PossessiveRemovedFlag));
        flag(rows, element.HasFlag(TS_Element::TypoFixedFlag));
        flag(rows, element.HasFlag(TS_Element::TypoInsertedFlag));
        flag(rows, element.HasFlag(TS_Element::ContractionExpandedFlag));
        flag(rows, element.HasFlag(TS_Element::ContractionInsertedFlag));
        rows += '\t';
        if (universal) AppendNumber(rows, thesaurus->AffectMean());
        rows += '\t';
        if (universal) AppendField(rows, Text(thesaurus->FileName()));
        rows += '\t';
        AppendNumber(rows, entry->SentimentScore(nullptr));
        rows += '\t';
        AppendNumber(rows, entry->Uncertainty(nullptr));
        rows += '\n';
        FlushRows(file.File(), rows, kRowBlock);
    }
    FlushRows(file.File(), rows, 0);
}

// ---- indexed sentiment ----

void TS_NetParser::WriteIndexedSentiment(const TS_Engine& engine, TS_OutputFile& file, TS_NetBuilder& builder,
                                         std::vector<TS_TextEntry*>& entries) {
    HV_StepLine() << "Writing Indexed Sentiment" << std::endl;
    const std::vector<TS_Origin*>& origins = engine._origins;
    if (entries.empty() || origins.empty()) {
        HV_LogLine() << "NOT WRITING INDEXED SENTIMENT size=" << entries.size()
                            << " origin size=" << origins.size() << std::endl;
        return;
    }
    if (file.TakeStart()) {
        const std::size_t k = LargestConceptCount(builder, origins);
        file.File().Write(OriginHeader(*origins.front(), k, "Concept\tSentiment\tUncertainty") + kLineFeed, true);
    }
    std::string rows;
    for (const TS_Origin* origin : origins) {
        AppendField(rows, origin->Name());
        for (const TS_UniqueConcept* concept : origin->_unique_concepts) {
            if (!ValidConceptOfInterest(builder, concept->Entry())) continue;
            rows += '\t';
            AppendField(rows, concept->Text());
            rows += '\t';
            AppendNumber(rows, concept->_sentiment_scores.Mean());
            rows += '\t';
            AppendNumber(rows, concept->_sentiment_scores.Uncertainty());
        }
        rows += "\n\n";  // each row is followed by an empty line
        FlushRows(file.File(), rows, kRowBlock);
    }
    FlushRows(file.File(), rows, 0);
}

// ---- usage tables ----

void TS_NetParser::WriteUsageMeasures(TS_Engine& engine, TS_NetBuilder& builder,
                                      std::vector<TS_TextEntry*>& entries) {
    HV_LogLine() << "Writing TMP" << std::endl;
    static const TS_OutputFile::TS_OutputType_e kTypes[] = {TS_OutputFile::PRONOUN_USAGE, TS_OutputFile::ABSOLUTIST_USAGE,
                                                            TS_OutputFile::ABUSIVE_USAGE, TS_OutputFile::EXCLUSIVE_USAGE};
    if (engine._input_file == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "The engine has no input file for its usage tables");
    TS_InputFile& input = *engine._input_file;
    // Kept open from the input file's first text to its end, as the other
    // tables are, so that the four are renamed into place whole.
    TS_OutputFile* files[4];
    for (int i = 0; i < 4; ++i) {
        HV_String path;
        TS_OutputFileManager::GenerateOutputFileName(engine, kTypes[i], path);
        std::unique_ptr<TS_OutputFile>& holder = engine._kept_tables[path];
        if (!holder)
            holder = std::make_unique<TS_TruthFormatFile>(path, TS_OutputConceptTypes::All, !input.OutputStarted(path));
        files[i] = holder.get();
        input.MarkOutputStarted(path);
    }
    // The header is due at the input file's first text only.
    bool starting = false;
    for (TS_OutputFile* file : files) starting = file->TakeStart() || starting;
    const std::vector<TS_Origin*>& origins = engine._origins;
    if (entries.empty() || origins.empty()) {
        HV_LogLine() << "NOT WRITING TMP size=" << entries.size() << " origin size=" << origins.size()
                            << std::endl;
        return;
    }
    if (starting) {
        const TS_UString line =
            OriginHeader(*origins.front(), LargestConceptCount(builder, origins), "Index\tConcept\tFrequency") +
            kLineFeed;
        for (TS_OutputFile* file : files) file->File().Write(line, true);
    }
    const TS_ConceptStats& stats = Stats(engine);
    for (const TS_Origin* origin : origins) {
        TS_UString rows[4];
        for (const TS_UniqueConcept* concept : origin->_unique_concepts) {
            const TS_TextEntry& entry = concept->Entry();
            int row = -1;
            if (entry.Element() != nullptr && entry.Element()->HasFlag(TS_Element::PronounFlag)) {
                row = 0;
            } else if (entry.HasFlag(TS_TextEntry::ReplacedFlags) && entry.ThesaurusEntry() != nullptr) {
                switch (entry.ThesaurusEntry()->Type()) {
                    case TS_ABSOLUTIST_THESAURUS: row = 1; break;
                    case TS_ABUSIVE_THESAURUS: row = 2; break;
                    case TS_EXCLUSIVE_THESAURUS: row = 3; break;
                    default: break;
                }
            }
            if (row < 0) continue;
            rows[row] += kTab + kTab + Field(concept->Text()) + kTab + Number(stats.MetaFrequency(entry));
        }
        for (int i = 0; i < 4; ++i)
            if (!rows[i].isEmpty()) files[i]->File().Write(Field(origin->Name()) + rows[i] + kLineFeed, true);
    }
}

}  // namespace halvorn
