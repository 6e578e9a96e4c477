#pragma once
// The DyNetML vocabulary: element names (with the synonyms readers accept),
// attribute names and the fixed value texts. Readers and the writer use these
// constants so that the two sides cannot drift apart. Names are
// case-sensitive.

namespace kvr {
namespace dynetml {

// The declaration the engine writer puts first.
inline constexpr char XML_DECLARATION[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// --- Elements.

// Root elements; readers do not interpret the root's name or attributes.
inline constexpr char DYNAMIC_NETWORK[] = "DynamicNetwork";         // engine writer
inline constexpr char DYNAMIC_META_NETWORK[] = "DynamicMetaNetwork";  // text-to-network program

inline constexpr char META_NETWORK[] = "MetaNetwork";
inline constexpr char META_MATRIX[] = "MetaMatrix";  // synonym of META_NETWORK

inline constexpr char PROPERTY_IDENTITIES[] = "propertyIdentities";
inline constexpr char PROPERTY_IDENTITY[] = "propertyIdentity";
inline constexpr char PROPERTIES[] = "properties";
inline constexpr char PROPERTY[] = "property";

inline constexpr char SOURCES[] = "sources";
inline constexpr char SOURCE[] = "source";
inline constexpr char DOCUMENT[] = "document";  // synonym of SOURCE

inline constexpr char MEASURES[] = "measures";
inline constexpr char MEASURE[] = "measure";
inline constexpr char INPUT[] = "input";

inline constexpr char NODES[] = "nodes";
inline constexpr char NODECLASS[] = "nodeclass";
inline constexpr char NODESET[] = "nodeset";  // synonym of NODECLASS
inline constexpr char NODE[] = "node";

inline constexpr char NETWORKS[] = "networks";
inline constexpr char NETWORK[] = "network";
inline constexpr char GRAPH[] = "graph";  // synonym of NETWORK
inline constexpr char LINK[] = "link";
inline constexpr char EDGE[] = "edge";  // synonym of LINK

// --- Attributes.

inline constexpr char ATTR_ID[] = "id";
inline constexpr char ATTR_NAME[] = "name";  // taken when "id" is absent or empty
inline constexpr char ATTR_TIME_PERIOD[] = "timePeriod";
inline constexpr char ATTR_DATE[] = "date";
inline constexpr char ATTR_TYPE[] = "type";
inline constexpr char ATTR_TITLE[] = "title";
inline constexpr char ATTR_VALUE[] = "value";
inline constexpr char ATTR_SINGLE_VALUED[] = "singleValued";
inline constexpr char ATTR_SOURCE_TYPE[] = "sourceType";
inline constexpr char ATTR_SOURCE[] = "source";
inline constexpr char ATTR_TARGET_TYPE[] = "targetType";
inline constexpr char ATTR_TARGET[] = "target";
inline constexpr char ATTR_IS_DIRECTED[] = "isDirected";
inline constexpr char ATTR_IS_BINARY[] = "isBinary";
inline constexpr char ATTR_ALLOW_SELF_LOOPS[] = "allowSelfLoops";
inline constexpr char ATTR_UNDIRECTED_COMPRESSED[] = "dynetmlUndirectedCompressed";

// --- Value texts.

// "type" of a measure as the engine writer writes it; readers ignore it.
inline constexpr char MEASURE_TYPE_DOUBLE[] = "double";
inline constexpr char MEASURE_TYPE_STRING[] = "string";

// The value of a link without "value".
inline constexpr float DEFAULT_LINK_VALUE = 1.0f;

}  // namespace dynetml
}  // namespace kvr
