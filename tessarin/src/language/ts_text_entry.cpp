#include "tessarin/language/ts_text_entry.h"

#include "hv_utils/hv_logger.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/network/ts_network_printers.h"
#include "tessarin/network/ts_node_type.h"
#include "tessarin/thesauri/ts_thesaurus_entry.h"

// The messages are the exception formats themselves, so that the plain
// description carries the text too.
#define TS_MAP_MISSING "Sentiment map not initialized yet an origin sentiment was requested"
#define TS_RECORD_MISSING "There was no sentiment score for the text entry and origin"

namespace halvorn {

TS_TextEntry::TS_TextEntry(TS_Element& element) : _element(&element)
{
    MakeMetaText();
}

TS_TextEntry::TS_TextEntry(TS_Element& element, const TS_Ontology& ontology)
    : _element(&element), _ontology(ontology)
{
    MakeMetaText();
}

TS_TextEntry::~TS_TextEntry()
{
    ClearMetaText();
}

void TS_TextEntry::Replace(TS_ThesaurusEntry* entry, ElementReplace replace, std::uint32_t cleared,
                           std::uint32_t set)
{
    if (entry == nullptr) throw TS_Exception(__LINE__, __FILE__, "Thesaurus entry is null\n");
    // The element goes first: when it refuses the replacement (a space), the
    // entry has not changed at all, its meta text included.
    (_element->*replace)(entry->ConceptTo().Text());
    ClearMetaText();
    ThesaurusReplace(entry);
    _flags = (_flags & ~cleared) | set;
}

void TS_TextEntry::UniversalThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::UniversalThesaurusReplace, DomainReplacedFlag, UniversalReplacedFlag);
}

void TS_TextEntry::DomainThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::DomainThesaurusReplace,
            UniversalReplacedFlag | EmoticonReplacedFlag | EmojiReplacedFlag, DomainReplacedFlag);
}

void TS_TextEntry::ModulatorThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::ModulatorThesaurusReplace, 0, ModulatorReplacedFlag);
}

void TS_TextEntry::ConnectorThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::ConnectorThesaurusReplace, 0, ConnectorReplacedFlag);
}

void TS_TextEntry::NegationThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::NegationThesaurusReplace, 0, NegationReplacedFlag);
}

void TS_TextEntry::EmoticonThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::EmoticonThesaurusReplace, 0, EmoticonReplacedFlag);
}

void TS_TextEntry::EmojiThesaurusReplace(TS_ThesaurusEntry* entry)
{
    Replace(entry, &TS_Element::EmojiThesaurusReplace, 0, EmojiReplacedFlag);
}

void TS_TextEntry::ThesaurusReplace(TS_ThesaurusEntry* entry)
{
    if (entry == nullptr) throw TS_Exception(__LINE__, __FILE__, "Thesaurus entry is null\n");
    SetThesaurusEntry(entry);
    _ontology = entry->Ontology();
    MakeMetaText();
}

void TS_TextEntry::SetThesaurusEntry(TS_ThesaurusEntry* entry)
{
    _thesaurus_entry = entry;
    if (entry != nullptr && entry->AffectMeanSet()) _sentiment.SetScore(entry->AffectMean());
}

void TS_TextEntry::MakeMetaText()
{
    if (HasFlag(OwnsMetaTextFlag)) delete _meta_text;
    ClearFlag(OwnsMetaTextFlag);
    _meta_text = &_element->Text();
}

void TS_TextEntry::ClearMetaText()
{
    if (HasFlag(OwnsMetaTextFlag)) {
        delete _meta_text;
        _meta_text = nullptr;
    }
    ClearFlag(OwnsMetaTextFlag);
}

double TS_TextEntry::AffectMean() const
{
    if (_thesaurus_entry != nullptr && _thesaurus_entry->AffectMeanSet())
        return _thesaurus_entry->AffectMean();
    return 0.0;
}

bool TS_TextEntry::HasAffectMean() const
{
    return _thesaurus_entry != nullptr && _thesaurus_entry->AffectMeanSet();
}

const std::map<TS_ThesaurusFields::TS_ThesaurusField, TS_Attribute*>* TS_TextEntry::Attributes() const
{
    if (_thesaurus_entry != nullptr && _thesaurus_entry->HasValidAttributes())
        return &_thesaurus_entry->Attributes().Attributes();
    return nullptr;
}

bool TS_TextEntry::HasValidAttributes() const
{
    return _thesaurus_entry != nullptr && _thesaurus_entry->HasValidAttributes();
}

TS_UString TS_TextEntry::NodeTypeString() const
{
    if (_thesaurus_entry != nullptr) return _thesaurus_entry->NodeTypeString();
    return TS_NodeType::ToString(TS_NodeType(TS_NodeType::GENERIC));
}

bool TS_TextEntry::UniversalTranslationReplaceDelete() const
{
    return _thesaurus_entry != nullptr && _thesaurus_entry->ReplaceDelete();
}

void TS_TextEntry::CreateOriginSentimentEntry(TS_Origin* origin)
{
    if (!_origin_sentiment) {
        _origin_sentiment = std::make_unique<OriginSentimentMap>();
        _origin_sentiment->max_load_factor(1.0f);
    }
    _origin_sentiment->try_emplace(origin);
}

TS_TextEntrySentiment& TS_TextEntry::TextEntrySentiment(TS_Origin* origin)
{
    if (!_origin_sentiment) {
        HV_LogLine() << "<TESSARIN ERROR>: " << TS_MAP_MISSING << std::endl;
        throw TS_Exception(__LINE__, __FILE__, TS_MAP_MISSING);
    }
    const auto it = _origin_sentiment->find(origin);
    if (it == _origin_sentiment->end()) throw TS_Exception(__LINE__, __FILE__, TS_RECORD_MISSING);
    return it->second;
}

const TS_TextEntrySentiment& TS_TextEntry::TextEntrySentiment(TS_Origin* origin) const
{
    if (!_origin_sentiment) {
        HV_LogLine() << "<TESSARIN ERROR>: " << TS_MAP_MISSING << std::endl;
        throw TS_Exception(__LINE__, __FILE__, TS_MAP_MISSING);
    }
    const auto it = _origin_sentiment->find(origin);
    if (it == _origin_sentiment->end()) {
        HV_LogLine log;
        log << "<TESSARIN ERROR>: "
            << "There was no sentiment score for the text entry " << *this << " and origin ";
        if (origin != nullptr) log << *origin;
        log << '\n' << std::endl;
        throw TS_Exception(__LINE__, __FILE__, TS_RECORD_MISSING);
    }
    return it->second;
}

void TS_TextEntry::SetSentimentScore(double score, TS_Origin* origin)
{
    if (origin == nullptr)
        _sentiment.SetScore(score);
    else
        TextEntrySentiment(origin).SetScore(score);
}

void TS_TextEntry::SetUncertainty(double uncertainty, TS_Origin* origin)
{
    if (origin == nullptr)
        _sentiment.SetUncertainty(uncertainty);
    else
        TextEntrySentiment(origin).SetUncertainty(uncertainty);
}

double TS_TextEntry::SentimentScore(TS_Origin* origin) const
{
    if (origin == nullptr) return _sentiment.Score();
    return TextEntrySentiment(origin).Score();
}

double TS_TextEntry::Uncertainty(TS_Origin* origin) const
{
    if (origin == nullptr) return _sentiment.Uncertainty();
    return TextEntrySentiment(origin).Uncertainty();
}

std::ostream& operator<<(std::ostream& out, const TS_TextEntry& entry)
{
    out << entry.Element()->Text() << " " << entry.Ontology();
    return out;
}

std::ostream& operator<<(std::ostream& out, const std::vector<TS_TextEntry*>& entries)
{
    out << " [ ";
    for (const TS_TextEntry* entry : entries) out << entry->Element()->Text();
    out << " ] ";
    return out;
}

}  // namespace halvorn
