/*
 * Writes a text report on the Resource x Resource network of a meta-network. appendText prints the
 * title and description, looks for such a graph and, if there is one, prints the ranked sections;
 * otherwise a paragraph states what input is needed. The sections fetch their measures by group
 * name from the measure script and leave the ranking to printKeyNodes.
 */
#include "velk/reports/text/velkreports_communication_assessment.h"

using velk::utils::OutStream;

CReportCommunicationAssessment::CReportCommunicationAssessment(const CMeasureScript& measureScript_,
                                                               const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
}

CReportCommunicationAssessment::~CReportCommunicationAssessment() = default;

void CReportCommunicationAssessment::parseParameters() { CReportRankedEntity::parseParameters(); }

// Returns true and overwrites id with the ID of the graph that was found. When nothing matches, id
// keeps the value the caller gave it, so it says nothing about the network.
bool CReportCommunicationAssessment::getCommunicationGraphId(const CNetCache& cache, kvr::GraphID& id) const
{
    const Network& network = cache.net();
    const auto graph = network.getGraph(kvr::GraphID(kvr::Resource, kvr::Resource, kvr::string_lowercase()), false);
    if (graph == network.graphs.end()) return false;
    id = graph->id;
    return true;
}

void CReportCommunicationAssessment::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(80, getReport().description));
    kvr::GraphID id(kvr::Resource, kvr::Resource, kvr::string_lowercase());
    if (getCommunicationGraphId(cache, id)) {
        printCatastrophicFailureSection(cache, id, stream);
        printReliabilitySection(cache, id, stream);
    } else {
        stream.printParagraph(OutStream::Paragraph(
            80, "The input meta-network does not contain a Resource x Resource communications network, which is "
                "required for the report."));
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportCommunicationAssessment::printCatastrophicFailureSection(CNetCache& cache, const kvr::GraphID&,
                                                                     OutStream& stream)
{
    stream.clearColumns();
    const CMeasureScript::Report& entry = getMeasureScriptReport();
    const auto group = entry.getMeasureGroup("failure");
    // A script without this group gives no section at all, not even a heading.
    if (group == entry.groups.end()) return;
    printKeyNodes(group->title, MeasureVec(group->measures), cache, true, stream);
}

void CReportCommunicationAssessment::printReliabilitySection(CNetCache& cache, const kvr::GraphID&,
                                                             OutStream& stream)
{
    stream.clearColumns();
    const CMeasureScript::Report& entry = getMeasureScriptReport();
    for (const char* id : {"reliabilityInjected", "reliablilityRelaying"}) {
        const auto group = entry.getMeasureGroup(id);
        // Uses continue, not return, so a script that lacks one group still gets the section for
        // the other.
        if (group == entry.groups.end()) continue;
        stream.printTitle(OutStream::Title(group->title, 1));
        stream.endOfLine();
        stream.incrementIndent(1);
        // The group title is already printed above, so the description serves as the heading here,
        // whereas the failure section passes its title.
        printKeyNodes(group->description, MeasureVec(group->measures), cache, true, stream);
        stream.decrementIndent(1);
    }
}
