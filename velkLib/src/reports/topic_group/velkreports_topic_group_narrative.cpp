// The narrative manoeuvre sections of a topic group's analysis. Each picks
// out the documents that show its manoeuvre by a fixed rule over the
// per-document concept counts and categories, and hands them with a list of
// document features to the document feature analysis.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "velk/reports/framework/report_writers.h"
#include "velk/reports/topic_group/velkreports_topic_group.h"

namespace tgn = velk::topic_group;
using velk::utils::OutStream;
using TgnFeatures = velk::reports::topic_group::DocumentFeatures;

namespace {

// What a section needs besides the test of hasBendAnalysis.
enum class TgnNeeds { Nothing, Documents, DocumentsAndAuthorship };

// Reads a missing entry as 0, so a count vector that was not filled, or is shorter than the mask,
// acts as a count of zero for those documents.
float tgnAt(const std::vector<float>& values, std::size_t index)
{
    return index < values.size() ? values[index] : 0.0f;
}

bool tgnHasDocuments(const CReportTopicGroup& report, CNetCache& cache)
{
    const kvr::NodeSetID& id = report.dataScript.documentNodeset;
    // An absent parameter leaves an id that would match any node set.
    if (!id.checkValid(false)) return false;
    const auto& network = cache.net();
    return network.getNodeSet(id, false) != network.nodeSets.end();
}

// The common steps: the section with the category's description and the
// definition; then, when the data is there, the documents the rule selects
// and the features go to the document feature analysis.
void tgnSection(CReportTopicGroup& report, CNetCache& cache, const tgn::Category& category,
                const std::string& definition, TgnNeeds needs,
                const std::function<bool(std::size_t)>& selects,
                const std::function<void(TgnFeatures&)>& addFeatures, OutStream& stream)
{
    // The section object lives until the function returns, so its destructor also runs on the
    // early returns. Heading and paragraphs are printed before any data test, so a section without
    // data still shows its definition.
    velk::reports::start_section section(category.name, stream);
    stream.printParagraph(OutStream::Paragraph(80, category.description));
    stream.printParagraph(OutStream::Paragraph(80, definition));
    if (!report.hasBendAnalysis(cache, category)) return;
    if (needs != TgnNeeds::Nothing && !tgnHasDocuments(report, cache)) return;
    // This need includes the document test above and adds the authorship graph, without which
    // computeTopicGroupMeasures leaves the concept counts empty.
    if (needs == TgnNeeds::DocumentsAndAuthorship &&
        !tgn::DataGraph<CNetCache>(cache, report.dataScript.authorshipGraph))
        return;
    // One flag per document: init sized the categories by the document node set.
    std::vector<bool> mask(report.categories.abusive.size(), false);
    // The rule sees nothing but the document index. The lambdas capture by reference, which works
    // because they are called before the section method returns.
    for (std::size_t d = 0; d < mask.size(); ++d) mask[d] = selects(d);
    TgnFeatures features;
    addFeatures(features);
    report.printDocumentFeatureAnalysis(cache, category, mask, features, stream);
}

}  // namespace

// Like the other sections, this reads concept counts that computeTopicGroupMeasures fills, so that
// has to run first for the same topic group.
void CReportTopicGroup::printEnhance(CNetCache& cache, OutStream& stream)
{
    tgnSection(
        *this, cache, tgn::Enhance,
        "A document is Enhance if it contains exactly one topic group concept, and contain at least one "
        "concept not "
        "used by any document containing topic words, or new images, or new memes.",
        TgnNeeds::DocumentsAndAuthorship,
        [&](std::size_t d) {
            // Exactly one on-topic concept, not at least one: counts 1 on-topic and 3 exclusive
            // select the document, 2 and 3 do not. Comparing floats for equality works here
            // because small whole numbers are exact in a float.
            return tgnAt(onTopicConceptCount, d) == 1.0f && tgnAt(exclusiveOffTopicConceptCount, d) > 0;
        },
        [&](TgnFeatures& features) {
            features.add("On-Topic", "Concepts", onTopicConceptCount);
            features.add("Other-Gist", "Concepts", exclusiveOffTopicConceptCount);
        },
        stream);
}

void CReportTopicGroup::printExplain(CNetCache& cache, OutStream& stream)
{
    tgnSection(
        *this, cache, tgn::Explain,
        "A document is Explain if it contains at least one topic group concept, and contains at least one "
        "Number, or "
        "references a News Agency agent, or references a Government Site agent, or contains a URL, or "
        "contains a "
        "Quotation.",
        TgnNeeds::Documents,
        [&](std::size_t d) {
            // The three columns are summed, so one non-zero value is enough: on-topic 2, numbers
            // 0, news media 1 and government 0 give a sum of 1 and select the document.
            return tgnAt(onTopicConceptCount, d) > 0 && tgnAt(categories.numbers, d) +
                                                                tgnAt(categories.newsMedia, d) +
                                                                tgnAt(categories.governmentActors, d) >
                                                            0;
        },
        [&](TgnFeatures& features) {
            // The features are the same vectors the rule reads, so the analysis can show what led
            // to a selection.
            features.add("On-Topic", "Concepts", onTopicConceptCount);
            features.add("Number", "Concepts", categories.numbers);
            features.add("News Media", "Agent Reference", categories.newsMedia);
            features.add("Government Agency", "Agent Reference", categories.governmentActors);
        },
        stream);
}

void CReportTopicGroup::printExcite(CNetCache& cache, OutStream& stream)
{
    AttributePositions references;
    // Fetched before tgnSection because both lambdas use it. Without a document node set it stays
    // default-constructed, and tgnSection's own test then returns before either lambda runs.
    if (tgnHasDocuments(*this, cache)) references = getDocumentReferenceIndicatorIterators(cache);
    tgnSection(
        *this, cache, tgn::Excite,
        "A document is Excite if it contains at least one topic group concept, and contains at least one "
        "Pronoun, or "
        "is a {Retweet, Reply, or Quote}, or contains an Absolutist concept.",
        TgnNeeds::Documents,
        [&](std::size_t d) {
            // A non-zero reference indicator or a positive sum is enough. On-topic 1, no
            // indicator, pronouns 2 and absolutist 0 select the document through the sum.
            return tgnAt(onTopicConceptCount, d) > 0 &&
                   (hasNonZeroValue(references, static_cast<int>(d)) ||
                    tgnAt(categories.pronouns, d) + tgnAt(categories.absolutist, d) > 0);
        },
        [&](TgnFeatures& features) {
            features.add("On-Topic", "Concepts", onTopicConceptCount);
            features.add("First Person Pronouns", "Concepts", categories.pronouns);
            features.add("Absolutist", "Concepts", categories.absolutist);
            features.add(references);
        },
        stream);
}

void CReportTopicGroup::printEngage(CNetCache& cache, OutStream& stream)
{
    AttributePositions references;
    // Guarded as in printExcite, so the indicators are not requested for a network without the
    // document node set.
    if (tgnHasDocuments(*this, cache)) references = getDocumentReferenceIndicatorIterators(cache);
    tgnSection(
        *this, cache, tgn::Engage,
        "A document is Engage if it contains at least one topic group concept, and contains at least one "
        "Postive "
        "{concept, emoji, or emoticon}, or is a reference to another document (e.g. a Quote, Retweet, or "
        "Reply).",
        TgnNeeds::Documents,
        [&](std::size_t d) {
            // Both halves have to hold: a document with a non-zero indicator but no on-topic
            // concept is not selected.
            return tgnAt(onTopicConceptCount, d) > 0 && hasNonZeroValue(references, static_cast<int>(d));
        },
        [&](TgnFeatures& features) {
            features.add("On-Topic", "Concepts", onTopicConceptCount);
            features.add(references);
        },
        stream);
}

namespace {

// Dismiss and Dismay select alike and show the same features.
bool tgnNegativeSelects(const CReportTopicGroup& report, std::size_t d)
{
    const auto& c = report.categories;
    // One concept of the three kinds is enough beside an on-topic one. On-topic 1, negation 0,
    // absolutist 0 and abusive 4 select the document; with on-topic 0 the same values do not.
    return tgnAt(report.onTopicConceptCount, d) > 0 &&
           tgnAt(c.negation, d) + tgnAt(c.absolutist, d) + tgnAt(c.abusive, d) > 0;
}

// Lists the four vectors that tgnNegativeSelects tests, so a change to that rule needs the
// matching change here.
void tgnNegativeFeatures(const CReportTopicGroup& report, TgnFeatures& features)
{
    features.add("On-Topic", "Concepts", report.onTopicConceptCount);
    features.add("Negative", "Concepts", report.categories.negation);
    features.add("Absolutist", "Concepts", report.categories.absolutist);
    features.add("Abusive", "Concepts", report.categories.abusive);
}

}  // namespace

// TgnNeeds::Nothing leaves hasBendAnalysis as the one data test, and the mask takes its length
// from categories.abusive.
void CReportTopicGroup::printDismiss(CNetCache& cache, OutStream& stream)
{
    tgnSection(
        *this, cache, tgn::Dismiss,
        "A document is Dismissive if it contains at least one concept from the topic group, and contains at "
        "least one "
        "Negative, Absolutist, or Abusive concept.",
        TgnNeeds::Nothing, [&](std::size_t d) { return tgnNegativeSelects(*this, d); },
        [&](TgnFeatures& features) { tgnNegativeFeatures(*this, features); }, stream);
}

void CReportTopicGroup::printDistort(CNetCache& cache, OutStream& stream)
{
    tgnSection(
        *this, cache, tgn::Distort,
        "A document is Distortive if it contains at least one concept from the topic group, and contains at "
        "least one "
        "Absolutist concept.",
        TgnNeeds::Nothing,
        [&](std::size_t d) {
            // Narrower than the rule of Dismiss and Dismay, where absolutist is one of three
            // summed columns: negation 2 with absolutist 0 is selected there but not here.
            return tgnAt(onTopicConceptCount, d) > 0 && tgnAt(categories.absolutist, d) > 0;
        },
        [&](TgnFeatures& features) {
            features.add("On-Topic", "Concepts", onTopicConceptCount);
            features.add("Absolutist", "Concepts", categories.absolutist);
        },
        stream);
}

// Differs from printDismiss in its category and definition text alone; the rule and the features
// are shared.
void CReportTopicGroup::printDismay(CNetCache& cache, OutStream& stream)
{
    tgnSection(
        *this, cache, tgn::Dismay,
        "A document is Dismay if it contains at least one concept from the topic group, and contains at "
        "least one "
        "Negative, Absolutist, or Abusive concept.",
        TgnNeeds::Nothing, [&](std::size_t d) { return tgnNegativeSelects(*this, d); },
        [&](TgnFeatures& features) { tgnNegativeFeatures(*this, features); }, stream);
}

void CReportTopicGroup::printDistract(CNetCache& cache, OutStream& stream)
{
    tgnSection(
        *this, cache, tgn::Distract,
        "A document is Distract if it contains no topic group concept, and contains at least one Negative "
        "concept, "
        "Positive concept, or Completely Off-Topic concept (a concept that does not appear in any document "
        "containing "
        "a topic group concept).",
        TgnNeeds::Nothing,
        [&](std::size_t d) {
            // Here the on-topic count has to be zero. On-topic 0, exclusive 0 and negation 1
            // select the document; on-topic 1 with the same values does not. A document past the
            // end of the on-topic counts reads as 0 and so meets the first half.
            return tgnAt(onTopicConceptCount, d) == 0.0f &&
                   tgnAt(exclusiveOffTopicConceptCount, d) + tgnAt(categories.negation, d) > 0;
        },
        [&](TgnFeatures& features) {
            // Turns the absence of on-topic concepts into a feature of its own: counts {0, 2, 0}
            // become {1, 0, 1}. The vector takes its size from the counts, which keeps the direct
            // indexing in range.
            std::vector<float> noOnTopic(onTopicConceptCount.size(), 0.0f);
            for (std::size_t d = 0; d < noOnTopic.size(); ++d)
                if (onTopicConceptCount[d] == 0.0f) noOnTopic[d] = 1.0f;
            features.add("No On-Topic", "Concepts", noOnTopic);
            features.add("Completely Off-Topic", "Concepts", exclusiveOffTopicConceptCount);
            features.add("Negative", "Concepts", categories.negation);
        },
        stream);
}
