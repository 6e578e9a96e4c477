/*
 * Draws report pictures by handing data to Java classes over JNI, which write the image files. The
 * chart builders near the end refuse empty data, then work inside drawSafely, where they fill a
 * wrapper's fields and call its createImage. Wrappers register Java methods under keys in
 * initializeMethods and later call them by key, so initialize has to come before a call. Network
 * pictures first turn the C++ network into a Java meta-matrix. Where the Java method returns a
 * boolean, that is the builder's result. The fog and shapefile methods go the other way and bring
 * Java arrays back into C++.
 */
#include "velkJni/jni_report_drawing.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/geospatial.h"
#include "velkJni/jni_network_marshaller.h"
#include "velkJni/jnicommon.h"

namespace jni {

namespace {

constexpr const char* kDrawMetaMatrixSig = "Lulv/brenn/pellan/metamatrix/MetaMatrix;";

// Joins the parts without separators, as a JNI descriptor needs them: the meta-matrix type with
// Ljava/lang/String; and the answer V become
// (Lulv/brenn/pellan/metamatrix/MetaMatrix;Ljava/lang/String;)V.
std::string drawingSignature(const std::string& arguments, const std::string& answer)
{
    return "(" + arguments + ")" + answer;
}

// Widened for a variadic Java call.
jdouble drawingFloat(float value)
{
    // JNI reads an F argument of a variadic call as a double and narrows it itself, so the
    // signatures keep F although a jdouble is passed.
    return static_cast<jdouble>(value);
}
jboolean drawingFlag(bool value)
{
    return value ? JNI_TRUE : JNI_FALSE;
}

// The histogram, pie and bar methods take [D while the report data is float, so the values are
// widened through a temporary vector that lives until the Java array has been made.
template <class T>
jdoubleArray drawingDoubles(JNIEnv* env, const std::vector<T>& values)
{
    return createDoubleArray(env, std::vector<double>(values.begin(), values.end()));
}

// Every builder: its own frame, so a report drawing many pictures in one
// native call piles up no references; an engine failure (a missing class or
// method, a Java method that threw) is printed and answers false.
template <class Draw>
bool drawSafely(JNIEnv* env, Draw&& draw)
{
    try {
        // The frame sits inside the try, so it is closed before the handler prints. References
        // made by draw end with it and must not be kept by the caller. Exceptions of types other
        // than kvr_exception pass through.
        LocalFrame frame(env, 16);
        return draw();
    } catch (const kvr_exception& failure) {
        failure.dumpStack(std::cout);
        std::cout << std::endl;
        return false;
    }
}

// A void Java drawing method tells nothing of its success: the builder still
// answers true, but a missing file is worth a line on the console.
void warnWhenNoPicture(const std::string& fileName)
{
    // With the error code, exists reports a file system error as false instead of throwing, so an
    // unreadable path leads to the console line and not to a failed builder.
    std::error_code ec;
    if (!fileName.empty() && std::filesystem::exists(fileName, ec)) return;
    std::cout << "The host drew no picture: no file at: " << fileName << std::endl;
}

// Writes one field of the Java parameter object.
struct ImageFieldWriter {
    JNIEnv* env;
    jobject object;
    // The ID must belong to a field of the object's class whose type fits the method called: text
    // for a String, integer for I, flag for Z. JNI does not check this.
    jfieldID field;

    void text(const std::string& value) const
    {
        jstring javaText = newJString(env, value);
        env->SetObjectField(object, field, javaText);
        // The Java object now holds the string through its field, so the local reference can go.
        // Without this, one run of set would keep a reference for every text it writes.
        env->DeleteLocalRef(javaText);
    }
    // An empty value leaves the Java field as the object already has it, whereas text would
    // overwrite it with an empty string.
    void optionalText(const std::string& value) const
    {
        if (!value.empty()) text(value);
    }
    void integer(int value) const { env->SetIntField(object, field, static_cast<jint>(value)); }
    void flag(bool value) const { env->SetBooleanField(object, field, drawingFlag(value)); }
};

// Pairs a Java field name with its JNI type descriptor. Both must match the Java class exactly, or
// the field lookup fails.
struct ImageFieldEntry {
    const char* name;
    const char* signature;
};

// The Java object's fields in the order they are looked up.
const ImageFieldEntry kImageFieldEntries[] = {
    {"inputFilename", "Ljava/lang/String;"},
    {"outputFilename", "Ljava/lang/String;"},
    {"width", "I"},
    {"height", "I"},
    {"showArrows", "Z"},
    {"hideIsolates", "Z"},
    {"hidePendants", "Z"},
    {"hideRecursive", "Z"},
    {"showSelfLoops", "Z"},
    {"showLabels", "Z"},
    {"imageAttribute", "Ljava/lang/String;"},
    {"showEdgeWeights", "Z"},
    {"entitySize", "Ljava/lang/String;"},
    {"backgroundColor", "Ljava/lang/String;"},
    {"timeDelay", "I"},
    {"attributeToColorBy", "Ljava/lang/String;"},
    {"attributeToSizeBy", "Ljava/lang/String;"},
    {"scaleLinkColorToWeight", "Z"},
};

using ImageSettings = velk::reports::ImageBuilderParameters;
using ImageFieldWrite = void (*)(const ImageFieldWriter&, const ImageSettings&);

// Pairs a field name with the function that writes it. The name must also stand in
// kImageFieldEntries, since set finds the field ID by name. The write function has to suit the
// type listed there, for example integer for width, which is listed as I.
struct ImageFieldWriteEntry {
    const char* name;
    ImageFieldWrite write;
};

// The order in which set writes them: the optional texts come last.
// clang-format off
const ImageFieldWriteEntry kImageFieldWrites[] = {
    {"inputFilename", [](const ImageFieldWriter& w, const ImageSettings& p) { w.text(p.inputFilename); }},
    {"outputFilename", [](const ImageFieldWriter& w, const ImageSettings& p) { w.text(p.outputFilename); }},
    {"width", [](const ImageFieldWriter& w, const ImageSettings& p) { w.integer(p.width); }},
    {"height", [](const ImageFieldWriter& w, const ImageSettings& p) { w.integer(p.height); }},
    {"showArrows", [](const ImageFieldWriter& w, const ImageSettings& p) { w.flag(p.showArrows); }},
    {"hideIsolates", [](const ImageFieldWriter& w, const ImageSettings& p) { w.flag(p.hideIsolates); }},
    {"hidePendants", [](const ImageFieldWriter& w, const ImageSettings& p) { w.flag(p.hidePendants); }},
    {"hideRecursive", [](const ImageFieldWriter& w, const ImageSettings& p) { w.flag(p.hideRecursive); }},
    {"showSelfLoops", [](const ImageFieldWriter& w, const ImageSettings& p) { w.flag(p.showSelfLoops); }},
    {"showEdgeWeights", [](const ImageFieldWriter& w, const ImageSettings& p) { w.flag(p.showEdgeWeights); }},
    {"showLabels", [](const ImageFieldWriter& w, const ImageSettings& p) { w.flag(p.showLabels); }},
    {"scaleLinkColorToWeight", [](const ImageFieldWriter& w, const ImageSettings& p) { w.flag(p.scaleLinkColorToWeight); }},
    {"entitySize", [](const ImageFieldWriter& w, const ImageSettings& p) { w.text(p.entitySize); }},
    {"backgroundColor", [](const ImageFieldWriter& w, const ImageSettings& p) { w.text(p.backgroundColor); }},
    {"timeDelay", [](const ImageFieldWriter& w, const ImageSettings& p) { w.integer(p.timeDelay); }},
    {"imageAttribute", [](const ImageFieldWriter& w, const ImageSettings& p) { w.optionalText(p.imageAttribute); }},
    {"attributeToColorBy", [](const ImageFieldWriter& w, const ImageSettings& p) { w.optionalText(p.attributeToColorBy); }},
    {"attributeToSizeBy", [](const ImageFieldWriter& w, const ImageSettings& p) { w.optionalText(p.attributeToSizeBy); }},
};
// clang-format on

}  // namespace

// --- Wrappers.

void ImageBuilderWrapper::initializeMethods()
{
    // Both registrations reach a Java method called create. The first argument is the key used on
    // the C++ side, so the two overloads need different keys, and the signature tells Java's
    // overloads apart.
    createStaticMethod("create", "create",
                       drawingSignature(std::string(kDrawMetaMatrixSig) + "Ljava/lang/String;", "V"));
    createStaticMethod("createWithParams", "create",
                       drawingSignature(std::string(kDrawMetaMatrixSig) +
                                            "Lulv/brenn/pellan/visualizer/ImageBuilder$ImageParameters;",
                                        "V"));
}

void ImageBuilderWrapper::createImage(jobject metaMatrix, jobject parameters)
{
    // Registers the methods before the lookup by key below. Both arguments are references the
    // caller already owns, and no strings are made here, so this method opens no frame of its own.
    initialize();
    callStaticVoid("createWithParams", metaMatrix, parameters);
}

void ImageBuilderParametersFactory::initializeFields()
{
    for (const ImageFieldEntry& entry : kImageFieldEntries) createField(entry.name, entry.signature);
}

// Exposes the lookup order as plain names, read from the same table that initializeFields walks,
// so the two cannot drift apart.
std::vector<std::string> ImageBuilderParametersFactory::fieldOrder()
{
    std::vector<std::string> names;
    for (const ImageFieldEntry& entry : kImageFieldEntries) names.emplace_back(entry.name);
    return names;
}

// Differs from fieldOrder in sequence but not in content. For example, showLabels precedes
// showEdgeWeights in the lookup and follows it in the writes.
std::vector<std::string> ImageBuilderParametersFactory::writeOrder()
{
    std::vector<std::string> names;
    for (const ImageFieldWriteEntry& entry : kImageFieldWrites) names.emplace_back(entry.name);
    return names;
}

void ImageBuilderParametersFactory::set(const velk::reports::ImageBuilderParameters& parameters)
{
    // The writes below go straight into the attached Java object, so attach must have been called
    // first, as createNetworkPicture does.
    checkNotNull(object, "ImageBuilderParametersFactory", "set");
    for (const ImageFieldWriteEntry& entry : kImageFieldWrites)
        entry.write(ImageFieldWriter{env, object, getField(entry.name)}, parameters);
}

void HistogramWrapper::initializeMethods()
{
    // The argument list of createImage must follow this order exactly: values, three texts, bins,
    // file name, width, height. The call is variadic, so the C++ compiler cannot notice a swapped
    // or missing argument.
    createStaticMethod("createHistogramImageFile", "createHistogramImageFile",
                       "([DLjava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;II)V");
}

template <class T>
void HistogramWrapper::createImage(const std::vector<T>& values, const std::string& fileName)
{
    // Holds the array and the four strings made for the call, so they are released when the method
    // returns, even if the call throws.
    LocalFrame frame(env, 16);
    initialize();
    callStaticVoid("createHistogramImageFile", drawingDoubles(env, values), newJString(env, title),
                   newJString(env, xAxisTitle), newJString(env, yAxisTitle), static_cast<jint>(bins),
                   newJString(env, fileName), static_cast<jint>(width), static_cast<jint>(height));
}

// The template body is visible only in this source file, so callers elsewhere depend on this
// instantiation. Another element type needs its own line here, or linking fails.
template void HistogramWrapper::createImage<float>(const std::vector<float>&, const std::string&);

void PieChartWrapper::initializeMethods()
{
    createStaticMethod("createPieChartImageFile", "createPieChartImageFile",
                       "([D[Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIZ)V");
}

// Takes everything as arguments, unlike the other charts, which read titles and sizes from fields
// of the wrapper. Values and labels travel as separate arrays that belong together by index, and
// their lengths are not compared here.
void PieChartWrapper::createImage(const std::vector<float>& values, const std::vector<std::string>& labels,
                                  const std::string& title, const std::string& fileName, int width,
                                  int height, bool flag)
{
    LocalFrame frame(env, 16);
    initialize();
    callStaticVoid("createPieChartImageFile", drawingDoubles(env, values),
                   createStringObjectArray(env, labels), newJString(env, title), newJString(env, fileName),
                   static_cast<jint>(width), static_cast<jint>(height), drawingFlag(flag));
}

void BarChartWrapper::initializeMethods()
{
    // After the two arrays come four texts of the same type: title, both axis titles and file
    // name. The signature cannot reveal a mix-up among them, so their order in createImage
    // matters.
    createStaticMethod(
        "createBarChartImageFile", "createBarChartImageFile",
        "([D[Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V");
}

template <class T>
void BarChartWrapper::createImage(const std::vector<T>& values, const std::vector<std::string>& names,
                                  const std::string& fileName)
{
    LocalFrame frame(env, 16);
    initialize();
    callStaticVoid("createBarChartImageFile", drawingDoubles(env, values),
                   createStringObjectArray(env, names), newJString(env, title), newJString(env, xAxisTitle),
                   newJString(env, yAxisTitle), newJString(env, fileName), static_cast<jint>(width),
                   static_cast<jint>(height));
}

// Float is the element type of the dataset rows that createBarChart passes.
template void BarChartWrapper::createImage<float>(const std::vector<float>&, const std::vector<std::string>&,
                                                  const std::string&);

void LineChartWrapper::initializeMethods()
{
    // The four signatures share these pieces and differ in two ways: a second labels array before
    // the rows, and one more F after [[F for the annotation. Thus [[FF means the rows followed by
    // a single float.
    const std::string texts = "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;";
    const std::string labels = "[Ljava/lang/String;";
    const std::string tail = "Ljava/lang/String;II)V";
    createStaticMethod("createOverTimeFile", "createOverTimeFile", "(" + texts + labels + "[[F" + tail);
    createStaticMethod("createOverTimeFileWithCategoryLabels", "createOverTimeFile",
                       "(" + texts + labels + labels + "[[F" + tail);
    createStaticMethod("createOverTimeAnnotatedFile", "createOverTimeAnnotatedFile",
                       "(" + texts + labels + "[[FF" + tail);
    createStaticMethod("createOverTimeAnnotatedFileWithCategoryLabels", "createOverTimeAnnotatedFile",
                       "(" + texts + labels + labels + "[[FF" + tail);
}

// Picks one of four Java methods from two questions: whether the dataset has column keys and
// whether an annotation is set. With no column keys and an annotation of 0.5, for example,
// createOverTimeAnnotatedFile is called. With column keys and 0, it is
// createOverTimeFileWithCategoryLabels.
void LineChartWrapper::createImage(const velk::reports::CategoryDataset& dataset)
{
    LocalFrame frame(env, 16);
    initialize();
    // Zero stands for no annotation, so a mark at exactly 0 cannot be requested.
    const bool withLabels = !dataset.columnKeys.empty();
    // NaN is not equal to 0 either.
    const bool annotated = !(annotation == 0.0f);
    // The null is never handed to Java, because the branches that pass labels are the ones where
    // withLabels is true.
    jobjectArray labels = withLabels ? createStringObjectArray(env, dataset.columnKeys) : nullptr;
    jobjectArray names = createStringObjectArray(env, dataset.rowKeys);
    jobjectArray rows = create2DArray(env, dataset.values);
    jstring javaTitle = newJString(env, title);
    jstring xAxis = newJString(env, xAxisTitle);
    jstring yAxis = newJString(env, yAxisTitle);
    jstring file = newJString(env, fileName);
    const jint w = static_cast<jint>(width);
    const jint h = static_cast<jint>(height);
    // Labels come before names in the two labelled calls. Both are string arrays, so exchanging
    // them would still fit the signature and would silently swap column and row keys.
    if (annotated && withLabels)
        callStaticVoid("createOverTimeAnnotatedFileWithCategoryLabels", javaTitle, xAxis, yAxis, labels,
                       names, rows, drawingFloat(annotation), file, w, h);
    else if (annotated)
        callStaticVoid("createOverTimeAnnotatedFile", javaTitle, xAxis, yAxis, names, rows,
                       drawingFloat(annotation), file, w, h);
    else if (withLabels)
        callStaticVoid("createOverTimeFileWithCategoryLabels", javaTitle, xAxis, yAxis, labels, names, rows,
                       file, w, h);
    else
        callStaticVoid("createOverTimeFile", javaTitle, xAxis, yAxis, names, rows, file, w, h);
}

void XYLineChartFactory::initializeMethods()
{
    // These are instance methods, unlike the static ones of the other charts. Series are collected
    // on a Java object and drawn later, so the calls need an attached object.
    createMethod("addSeries", "addSeries", "(Ljava/lang/String;[F[F)V");
    createMethod("createImageFile", "createImageFile",
                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V");
}

void XYLineChartFactory::addSeries(const std::string& name, const std::vector<float>& x,
                                   const std::vector<float>& y)
{
    // A frame for each series keeps the reference count level, however many series a dataset has.
    LocalFrame frame(env, 16);
    // Checked before any Java array is made. Under createXYLineChart the exception ends in
    // drawSafely, so one uneven series makes the whole chart answer false.
    if (x.size() != y.size()) throw kvr_exception("X and Y must be the same length.");
    callVoid("addSeries", newJString(env, name), createFloatArray(env, x), createFloatArray(env, y));
}

// Draws the series added so far to the attached object. It needs neither a dataset nor a new
// object, so a caller may add series by hand first.
void XYLineChartFactory::createImage()
{
    LocalFrame frame(env, 16);
    callVoid("createImageFile", newJString(env, title), newJString(env, xAxisTitle),
             newJString(env, yAxisTitle), newJString(env, fileName), static_cast<jint>(width),
             static_cast<jint>(height));
}

void XYLineChartFactory::createImage(const velk::reports::XYDataset& dataset)
{
    initialize();
    // A new Java object for each dataset keeps series of an earlier picture out of this one. It is
    // made outside the frames of addSeries and createImage, so its reference outlives them.
    attach(createObject());
    // Being a const vector like the ranges, it lets the conditional below yield a reference
    // instead of copying the points.
    static const std::vector<float> none;
    for (std::size_t i = 0; i < dataset.domains.size(); ++i) {
        // The domains decide how many series there are. A missing name becomes an empty text, and
        // a missing range becomes an empty vector. With three domains and two ranges, the third
        // series therefore throws in addSeries unless its domain is empty too. Surplus names and
        // ranges are ignored.
        const std::string name = i < dataset.seriesNames.size() ? dataset.seriesNames[i] : std::string();
        addSeries(name, dataset.domains[i], i < dataset.ranges.size() ? dataset.ranges[i] : none);
    }
    createImage();
}

void SpiderWebChartWrapper::initializeMethods()
{
    createStaticMethod(
        "createSpiderWebFile", "createSpiderWebFile",
        "(Ljava/lang/String;[Ljava/lang/String;[[F[Ljava/lang/String;Ljava/lang/String;FLjava/lang/"
        "String;II)V");
}

void SpiderWebChartWrapper::createImage(const velk::reports::CategoryDataset& dataset)
{
    LocalFrame frame(env, 16);
    initialize();
    // The order differs from the line chart: row keys come before the values and column keys after
    // them, and the file name stands ahead of the maximum and the extra text.
    callStaticVoid("createSpiderWebFile", newJString(env, title),
                   createStringObjectArray(env, dataset.rowKeys), create2DArray(env, dataset.values),
                   createStringObjectArray(env, dataset.columnKeys), newJString(env, fileName),
                   drawingFloat(maxValue), newJString(env, extra), static_cast<jint>(width),
                   static_cast<jint>(height));
}

void TimeTrackerWrapper::initializeMethods()
{
    // The Z makes Java report its own success, and createImage passes that on instead of looking
    // for a file.
    createStaticMethod("createTimeImage", "createTimeImage",
                       drawingSignature(std::string(kDrawMetaMatrixSig) + "Ljava/lang/String;", "Z"));
}

bool TimeTrackerWrapper::createImage(jobject metaMatrix, const std::string& fileName)
{
    LocalFrame frame(env, 16);
    initialize();
    return callStaticBool("createTimeImage", metaMatrix, newJString(env, fileName));
}

// Sets starting values for a wrapper used on its own. createGisPicture replaces the whole
// structure, so none of these survive there.
GisWrapper::GisWrapper(JNIEnv* environment) : ClassFactory(environment)
{
    parameters.width = 800;
    parameters.height = 600;
    parameters.centerLatitude = 170000000.0f;
    parameters.centerLongitude = 40.0f;
    parameters.zoom = 0.0f;
    parameters.showLabels = false;
    parameters.showLinks = true;
    parameters.overlappingPolygons = false;
}

void GisWrapper::initializeMethods()
{
    // The two methods differ in what they accept: the plain map takes centre, zoom and two flags,
    // while the polygon map takes only the sizes and the file name.
    createStaticMethod("createGeoSpatialMap", "createGeoSpatialMap",
                       drawingSignature(std::string(kDrawMetaMatrixSig) + "IIFFFZZLjava/lang/String;", "Z"));
    createStaticMethod("createGeoSpatialOverlappingPolyMap", "createGeoSpatialOverlappingPolyMap",
                       drawingSignature(std::string(kDrawMetaMatrixSig) + "IILjava/lang/String;", "Z"));
}

bool GisWrapper::createImage(jobject metaMatrix)
{
    LocalFrame frame(env, 16);
    initialize();
    // Height is passed ahead of width in both calls, so the starting size of 800 by 600 reaches
    // Java as 600, 800. Both are of type I, so the signature would not catch an exchange.
    const jint first = static_cast<jint>(parameters.width);
    const jint second = static_cast<jint>(parameters.height);
    jstring file = newJString(env, parameters.fileName);
    // On this path the centre, zoom, label and link settings have no effect, because the Java
    // method has no arguments for them.
    if (parameters.overlappingPolygons)
        return callStaticBool("createGeoSpatialOverlappingPolyMap", metaMatrix, second, first, file);
    return callStaticBool("createGeoSpatialMap", metaMatrix, second, first,
                          drawingFloat(parameters.centerLatitude), drawingFloat(parameters.centerLongitude),
                          drawingFloat(parameters.zoom), drawingFlag(parameters.showLabels),
                          drawingFlag(parameters.showLinks), file);
}

void DendrogramWrapper::initializeMethods()
{
    createStaticMethod("createDendrogramImage", "createDendrogramImage",
                       drawingSignature(std::string(kDrawMetaMatrixSig) + "Ljava/lang/String;", "V"));
}

void ReportsUtilitiesWrapper::initializeMethods()
{
    const std::string text = "Ljava/lang/String;";
    // One descriptor serves both fog methods, which lets computeFog treat them alike and choose
    // between them by key. The answer [[F is an array of float rows.
    const std::string fog =
        "(Lulv/brenn/pellan/metamatrix/Graph;"
        "Lulv/brenn/pellan/velk/gui/reports/DefaultReportStyle$FogParameters;)[[F";
    createStaticMethod("createNodeImageFile", "createNodeImageFile",
                       drawingSignature(kDrawMetaMatrixSig + text + text + text + text, "Z"));
    createStaticMethod("computeAlphaFog", "computeAlphaFog", fog);
    createStaticMethod("computeKFog", "computeKFog", fog);
    createStaticMethod("getShapefileAttributes", "getShapefileAttributes",
                       "(Ljava/lang/String;Ljava/lang/String;[F[F)[Ljava/lang/String;");
    createStaticMethod("createReportImageFile", "createReportImageFile",
                       "(Ljava/lang/String;IILjava/lang/String;)Z");
}

bool ReportsUtilitiesWrapper::createNodeImageFile(jobject metaMatrix, const std::string& nodeset,
                                                  const std::string& node, const std::string& imageAttribute,
                                                  const std::string& fileName)
{
    LocalFrame frame(env, 16);
    initialize();
    // The four texts share one type, so only their order here tells Java which is the node set,
    // the node, the image attribute and the file.
    return callStaticBool("createNodeImageFile", metaMatrix, newJString(env, nodeset), newJString(env, node),
                          newJString(env, imageAttribute), newJString(env, fileName));
}

bool ReportsUtilitiesWrapper::createReportImageFile(const std::string& imageId, int first, int second,
                                                    const std::string& fileName)
{
    LocalFrame frame(env, 16);
    initialize();
    return callStaticBool("createReportImageFile", newJString(env, imageId), static_cast<jint>(first),
                          static_cast<jint>(second), newJString(env, fileName));
}

void DendrogramWrapper::createImage(jobject metaMatrix, const std::string& fileName)
{
    LocalFrame frame(env, 16);
    initialize();
    callStaticVoid("createDendrogramImage", metaMatrix, newJString(env, fileName));
}

// Differs from computeKFog only in the key, so changes to calling or error handling belong in
// computeFog.
bool ReportsUtilitiesWrapper::computeAlphaFog(jobject graph, jobject parameters,
                                              CDenseGraphT<float, float>& membership)
{
    return computeFog("computeAlphaFog", graph, parameters, membership);
}

bool ReportsUtilitiesWrapper::computeKFog(jobject graph, jobject parameters, CDenseGraphT<float, float>& membership)
{
    return computeFog("computeKFog", graph, parameters, membership);
}

// Calls the chosen Java method and copies its rows into membership. A Java exception and a null
// answer both give false and leave membership as it was, since the copy stops at null before
// touching it.
bool ReportsUtilitiesWrapper::computeFog(const std::string& key, jobject graph, jobject parameters,
                                         CDenseGraphT<float, float>& membership)
{
    initialize();
    // The ID is looked up after initialize, which registers the keys. A method ID is not a local
    // reference, so it may be fetched before the frame opens.
    const jmethodID method = getStaticMethod(key);
    LocalFrame frame(env, 16);
    // Called directly through env so that an exception thrown by the Java method can be handled
    // right here as a false answer.
    auto rows = static_cast<jobjectArray>(env->CallStaticObjectMethod(javaClass, method, graph, parameters));
    // The host's failure to group is reported as no groups.
    if (env->ExceptionCheck()) {
        takeJavaException(env);
        rows = nullptr;
    }
    return createFogGroupMembershipMatrix(rows, membership);
}

// Null means failure, but an array without rows is a valid answer and returns true. The caller
// must keep rows alive during the copy, as computeFog does with its frame.
bool ReportsUtilitiesWrapper::createFogGroupMembershipMatrix(jobjectArray rows, CDenseGraphT<float, float>& membership)
{
    if (rows == nullptr) return false;
    membership.properties.clear();
    membership.resize(membership.rows(), membership.cols());
    const jsize count = env->GetArrayLength(rows);
    if (count < 1) return true;

    auto first = static_cast<jfloatArray>(env->GetObjectArrayElement(rows, 0));
    throwIfJavaException(env, "float[][]", "GetObjectArrayElement");
    // The first row sets the width for all. With rows of 3, 5 and 2 values there are three
    // columns: the second row loses its last two values, and the third fills only its first two
    // cells. A null first row gives zero columns, so nothing is copied from the later rows either.
    const jsize columns = first != nullptr ? env->GetArrayLength(first) : 0;
    if (first != nullptr) env->DeleteLocalRef(first);
    membership.resize(static_cast<int>(count), static_cast<int>(columns));

    // Declared outside the callback so that its storage is reused from row to row.
    std::vector<jfloat> values;
    localFrameChunk(env, static_cast<int>(count), 100, 1, [&](int i) {
        auto row = static_cast<jfloatArray>(env->GetObjectArrayElement(rows, static_cast<jsize>(i)));
        throwIfJavaException(env, "float[][]", "GetObjectArrayElement");
        // A null row is skipped, and its cells stay as resize left them.
        if (row == nullptr) return;
        // Nothing past the row's own end is read.
        const jsize length = std::min(env->GetArrayLength(row), columns);
        values.assign(static_cast<std::size_t>(length), 0.0f);
        // Copies the whole row in one JNI call, where reading single values would cross into Java
        // far more often.
        if (length > 0) env->GetFloatArrayRegion(row, 0, length, values.data());
        throwIfJavaException(env, "float[]", "GetFloatArrayRegion");
        for (jsize j = 0; j < length; ++j) membership(i, static_cast<int>(j)) = values[static_cast<std::size_t>(j)];
        env->DeleteLocalRef(row);
    });
    return true;
}

// Fills two parallel lists in which entry i belongs to indices[i]. One bad index or one node
// without a valid coordinate gives false, and the lists then hold what was collected up to that
// point. For five nodes and the indices 0 and 7, they may hold one entry.
bool ReportsUtilitiesWrapper::getLatitudeLongitude(const CNodeSet& nodes, const std::vector<int>& indices,
                                                   std::vector<float>& latitudes, std::vector<float>& longitudes)
{
    latitudes.clear();
    longitudes.clear();
    const int size = static_cast<int>(nodes.nodeIds.size());
    for (const int node : indices) {
        // Must come before computeCoordinate, so that it receives only indices within the node
        // set.
        if (node < 0 || node >= size) return false;
        kvr::geospatial::Coordinate coordinate;
        if (!kvr::geospatial::computeCoordinate(nodes, node, coordinate) || !coordinate.valid) return false;
        latitudes.push_back(static_cast<float>(coordinate.latitude));
        longitudes.push_back(static_cast<float>(coordinate.longitude));
    }
    return true;
}

// Asks Java for an attribute at the position of the given nodes. It is all or nothing: if one node
// has no coordinate, Java is not asked at all. It catches kvr_exception itself, so it can be
// called without drawSafely.
bool ReportsUtilitiesWrapper::getShapefileAttributes(const std::string& shapefile, const std::string& attribute,
                                                     const CNodeSet& nodes, const std::vector<int>& indices,
                                                     std::vector<std::string>& values)
{
    std::vector<float> latitudes;
    std::vector<float> longitudes;
    if (!getLatitudeLongitude(nodes, indices, latitudes, longitudes)) return false;
    try {
        LocalFrame frame(env, 16);
        jfloatArray first = createFloatArray(env, latitudes);
        jfloatArray second = createFloatArray(env, longitudes);
        initialize();
        auto answer = static_cast<jobjectArray>(callStaticObject(
            "getShapefileAttributes", newJString(env, shapefile), newJString(env, attribute), first, second));
        // Read into a local list first and swapped in at the end, so a failure while reading
        // leaves the caller's values untouched.
        std::vector<std::string> read;
        getStringArray(env, answer, read, true);
        values.swap(read);
        return true;
    } catch (const kvr_exception& failure) {
        failure.dumpStack(std::cout);
        std::cout << std::endl;
        return false;
    }
}

// --- Builders.

namespace reports {

bool createNetworkPicture(JNIEnv* env, const DrawingNetwork& network, const std::string& name,
                          const velk::reports::ImageBuilderParameters& parameters)
{
    return drawSafely(env, [&] {
        NetworkMarshaller<DrawingNetwork> writer(env);
        // Writer switches have to be set before marshall, which does the writing.
        writer.writeSources = false;
        jobject metaMatrix = writer.marshall(network, name);
        ImageBuilderParametersFactory javaParameters(env);
        // Creates the Java parameter object that set fills and createImage receives. The order is
        // fixed: attach, set, then draw.
        javaParameters.attach(javaParameters.createObject());
        javaParameters.set(parameters);
        ImageBuilderWrapper builder(env);
        builder.createImage(metaMatrix, javaParameters.object);
        warnWhenNoPicture(parameters.outputFilename);
        // The Java method is void, so this means that no kvr_exception came up, not that a picture
        // exists.
        return true;
    });
}

bool createHistogram(JNIEnv* env, const std::vector<float>& values,
                     const velk::reports::HistogramParameters& parameters)
{
    // Refused before any JNI work, so an empty list prints nothing and simply answers false.
    if (values.empty()) return false;
    return drawSafely(env, [&] {
        HistogramWrapper chart(env);
        chart.initialize();
        chart.title = parameters.title;
        chart.xAxisTitle = parameters.xAxisTitle;
        chart.yAxisTitle = parameters.yAxisTitle;
        chart.bins = parameters.bins;
        // Width and height are not set from the parameters here, so the wrapper's own values
        // apply.
        chart.createImage(values, parameters.fileName);
        warnWhenNoPicture(parameters.fileName);
        return true;
    });
}

bool createBarChart(JNIEnv* env, const velk::reports::CategoryDataset& dataset,
                    const velk::reports::BarChartParameters& parameters)
{
    // The order of the tests matters: front may not be called on an empty vector. The same guard
    // protects the line and spider web charts.
    if (dataset.values.empty() || dataset.values.front().empty()) return false;
    return drawSafely(env, [&] {
        BarChartWrapper chart(env);
        chart.initialize();
        chart.title = parameters.title;
        chart.xAxisTitle = parameters.xAxisTitle;
        chart.yAxisTitle = parameters.yAxisTitle;
        chart.width = parameters.width;
        chart.height = parameters.height;
        // A bar chart shows one series, so only the first row of the dataset is drawn and further
        // rows are ignored.
        chart.createImage(dataset.values.front(), dataset.rowKeys, parameters.fileName);
        warnWhenNoPicture(parameters.fileName);
        return true;
    });
}

namespace {

// A template because it relies only on equal member names in LineChartWrapper and
// XYLineChartFactory. A field renamed in one of them breaks the build here.
template <class Chart>
void copyLineChartParameters(Chart& chart, const velk::reports::LineChartParameters& parameters)
{
    chart.title = parameters.title;
    chart.xAxisTitle = parameters.xAxisTitle;
    chart.yAxisTitle = parameters.yAxisTitle;
    chart.annotation = parameters.annotation;
    chart.width = parameters.width;
    chart.height = parameters.height;
    chart.fileName = parameters.fileName;
}

}  // namespace

bool createLineChart(JNIEnv* env, const velk::reports::CategoryDataset& dataset,
                     const velk::reports::LineChartParameters& parameters)
{
    if (dataset.values.empty() || dataset.values.front().empty()) return false;
    return drawSafely(env, [&] {
        LineChartWrapper chart(env);
        chart.initialize();
        copyLineChartParameters(chart, parameters);
        chart.createImage(dataset);
        // The path is read from the wrapper, where copyLineChartParameters put it, so the check
        // looks for the same file that Java was told to write.
        warnWhenNoPicture(chart.fileName);
        return true;
    });
}

bool createXYLineChart(JNIEnv* env, const velk::reports::XYDataset& dataset,
                       const velk::reports::LineChartParameters& parameters)
{
    // Only the absence of series is refused here. Series of uneven length are found later by
    // addSeries, which throws, and the answer is then false as well.
    if (dataset.domains.empty()) return false;
    return drawSafely(env, [&] {
        XYLineChartFactory chart(env);
        chart.initialize();
        copyLineChartParameters(chart, parameters);
        chart.createImage(dataset);
        warnWhenNoPicture(chart.fileName);
        return true;
    });
}

bool createSpiderWebChart(JNIEnv* env, const velk::reports::CategoryDataset& dataset,
                          const velk::reports::SpiderWebChartParameters& parameters)
{
    if (dataset.values.empty() || dataset.values.front().empty()) return false;
    return drawSafely(env, [&] {
        SpiderWebChartWrapper chart(env);
        chart.initialize();
        chart.title = parameters.title;
        chart.width = parameters.width;
        chart.height = parameters.height;
        // These fields must be filled before createImage, which takes only the dataset as an
        // argument and reads everything else from the wrapper.
        chart.maxValue = parameters.maxValue;
        chart.extra = parameters.extra;
        chart.fileName = parameters.fileName;
        chart.createImage(dataset);
        warnWhenNoPicture(chart.fileName);
        return true;
    });
}

bool createTimeTrackerPicture(JNIEnv* env, const DrawingNetwork& network, const std::string& fileName)
{
    return drawSafely(env, [&] {
        NetworkMarshaller<DrawingNetwork> writer(env);
        writer.writeSources = false;
        writer.writeProperties = false;
        jobject metaMatrix = writer.marshall(network, std::string("Time Tracker"));
        TimeTrackerWrapper tracker(env);
        // Java's own boolean is the answer, so false can come from the drawing itself as well as
        // from an exception caught in drawSafely.
        return tracker.createImage(metaMatrix, fileName);
    });
}

bool createGisPicture(JNIEnv* env, const DrawingNetwork& network,
                      const velk::reports::GisPictureParameters& parameters)
{
    return drawSafely(env, [&] {
        NetworkMarshaller<DrawingNetwork> writer(env);
        writer.writeSources = false;
        jobject metaMatrix = writer.marshall(network, std::string("GIS Picture"));
        GisWrapper map(env);
        map.initialize();
        // Assigned as a whole, so a caller must fill in every setting. Whatever it leaves alone
        // comes from GisPictureParameters and not from the wrapper's constructor.
        map.parameters = parameters;
        return map.createImage(metaMatrix);
    });
}

// Works on a meta-matrix the caller already has, so nothing is marshalled here. The caller's
// reference must stay valid during the call.
bool createNodeImage(JNIEnv* env, jobject metaMatrix, const velk::reports::NodeImageParameters& parameters)
{
    return drawSafely(env, [&] {
        ReportsUtilitiesWrapper utilities(env);
        return utilities.createNodeImageFile(metaMatrix, parameters.nodeset.id, parameters.nodeId,
                                             parameters.imageAttribute, parameters.fileName);
    });
}

// Needs neither a network nor a meta-matrix: the image is named by its ID alone, and Java's
// boolean is the result.
bool createReportImage(JNIEnv* env, const velk::reports::ReportImageParameters& parameters)
{
    return drawSafely(env, [&] {
        ReportsUtilitiesWrapper utilities(env);
        return utilities.createReportImageFile(parameters.imageId, parameters.width, parameters.height,
                                               parameters.fileName);
    });
}

}  // namespace reports

}  // namespace jni
