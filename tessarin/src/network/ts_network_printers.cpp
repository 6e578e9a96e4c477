/*
 * Stream output for ontologies, origins and unique concepts: the concept printer ends in the
 * ontology printer, and a failed frequency lookup logs its probe through it.
 */
#include "tessarin/network/ts_network_printers.h"

#include "tessarin/output/ts_concept_stats.h"
#include "tessarin/network/ts_ontology.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/language/ts_text_entry.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

std::ostream& operator<<(std::ostream& out, const TS_Ontology& ontology) {
    // ID() falls back on the class name, so an ontology without an id shows that name twice.
    out << TS_Ontology::ToString(ontology) << " [id:" << ontology.ID() << "]";
    return out;
}

std::ostream& operator<<(std::ostream& out, const TS_Origin& origin) {
    out << "ID:" << origin._name_element.Text() << " " << "Ontology:" << origin._ontology << " "
        << "Type:" << origin._type;
    return out;
}

std::ostream& operator<<(std::ostream& out, const TS_UniqueConcept& concept) {
    out << concept.Text() << " " << concept.Entry().Ontology();
    return out;
}

}  // namespace halvorn
