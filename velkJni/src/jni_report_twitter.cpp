/*
 * Answers the report's request for shapefile attribute values by passing the locations, indices
 * and names to the host's report utilities, with a wrapper made anew for each call.
 */
#include "velkJni/jni_report_drawing.h"
#include "velkJni/jni_report_subclasses.h"

namespace jni {

bool ReportTwitter::readShapefileAttributeValues(const CNodeSet& locations, const std::vector<int>& indices,
                                                 const std::string& shapefile, const std::string& attribute,
                                                 std::vector<std::string>& values)
{
    ReportsUtilitiesWrapper utilities(env);
    utilities.initialize();
    return utilities.getShapefileAttributes(shapefile, attribute, locations, indices, values);
}

}  // namespace jni
