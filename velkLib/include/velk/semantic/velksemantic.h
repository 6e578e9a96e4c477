#pragma once
// The roles of a semantic network: the identifiers under which a view keeps
// its concepts, texts and authors, the concept-to-concept graph and the two
// frequency graphs. Built in every file that includes this header, so they
// are ready before any object of that file that uses them.

#include "kelvra/identifiers.h"

namespace velk {
namespace semantic {

static const kvr::NodeSetID CONCEPT_NODESET_ID(kvr::NodeSetType("knowledge"), "Concept");
static const kvr::NodeSetID TEXT_NODESET_ID(kvr::NodeSetType("knowledge"), "Text");
static const kvr::NodeSetID AUTHOR_NODESET_ID(kvr::NodeSetType("agent"), "Author");
static const kvr::GraphID SEMANTIC_GRAPH_ID(CONCEPT_NODESET_ID, CONCEPT_NODESET_ID, "Semantic Network");
static const kvr::GraphID FREQUENCY_GRAPH_ID(CONCEPT_NODESET_ID, TEXT_NODESET_ID, "Concept x Text");
static const kvr::GraphID FREQUENCY_AUTHOR_GRAPH_ID(CONCEPT_NODESET_ID, AUTHOR_NODESET_ID,
                                                    "Concept x Author");

}  // namespace semantic
}  // namespace velk
