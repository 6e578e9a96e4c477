// Stream printers of node classes, origins and distinct concepts, as they
// appear in log lines of the network stages. Text goes out as UTF-8.
#ifndef TESSARIN_TS_NETWORK_PRINTERS_H
#define TESSARIN_TS_NETWORK_PRINTERS_H

#include <ostream>

namespace halvorn {

class TS_Ontology;
class TS_Origin;
class TS_UniqueConcept;

// "<class name> [id:<ID()>]"
std::ostream& operator<<(std::ostream& out, const TS_Ontology& ontology);
// "ID:<name> Ontology:<class name> [id:<id>] Type:<type>"
std::ostream& operator<<(std::ostream& out, const TS_Origin& origin);
// "<Text()> <node class of the concept's entry>"
std::ostream& operator<<(std::ostream& out, const TS_UniqueConcept& concept);

}  // namespace halvorn

#endif  // TESSARIN_TS_NETWORK_PRINTERS_H
