// Every report id the bridge's factory creates, run by the host's
// computeReport over one stand-in meta-network with a script that gives it
// nothing to read: no <parameters>, an empty <parameters/>, or one holding an
// element no report knows. The host gets a result every time, never a dead
// VM: success on the report's defaults, or a failure whose log names the
// report and the element it misses.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "jvm_support.h"
#include "marshal_support.h"
#include "test_support/process_runner.h"
#include "test_support/xml_text.h"
#include "velkJni/jni_measure_script.h"
#include "velkJni/jni_report.h"
#include "velkJni/jni_script_run.h"

extern "C" JNIEXPORT jobject JNICALL Java_ulv_brenn_pellan_dll_Reports_computeReport(JNIEnv* env, jclass,
                                                                                    jobject series, jstring script,
                                                                                    jobject queue);

using jvm_test::JvmTest;

namespace {

enum class RpmForm { None, Empty, Unknown };

const char* rpmFormName(RpmForm form)
{
    switch (form) {
    case RpmForm::None: return "NoParameters";
    case RpmForm::Empty: return "EmptyParameters";
    case RpmForm::Unknown: return "UnknownChild";
    }
    return "";
}

bool rpmHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string rpmLower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class JniReportParameterRun : public JvmTest {
protected:
    // The host's result of one run: its success flag and log.
    bool compute(const std::string& id, const std::string& parameters, std::string& log)
    {
        jni::setMeasureScriptLocation(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        jobject network = marshal_test::callStatic(
            env, "velkjni/tests/ScriptFixtures", "network",
            "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;[I)Lulv/brenn/pellan/metamatrix/MetaMatrix;",
            jvm_test::javaString(env, "net"), jvm_test::javaString(env, "2021-01-01"),
            marshal_test::strings(env, {"a", "b", "c"}), marshal_test::ints(env, {0, 1, 1, 2}));
        jobject series = jvm_test::newObject(env, "velkjni/standin/ListSeries", "()V");
        jvm_test::callObject(env, series, "add",
                             "(Lulv/brenn/pellan/metamatrix/MetaMatrix;)Lvelkjni/standin/ListSeries;", network);
        const std::string script = "<velkScript><input/><output><reports><report id=\"" +
                                   test_support::xmlText(id) + "\" filename=\"" +
                                   test_support::xmlText((scratch.path / "report").string()) +
                                   "\"><formats><format>html</format></formats>" + parameters +
                                   "</report></reports></output></velkScript>";
        jobject result = Java_ulv_brenn_pellan_dll_Reports_computeReport(
            env, nullptr, series, jvm_test::javaString(env, script.c_str()), nullptr);
        EXPECT_FALSE(env->ExceptionCheck()) << jni::takeJavaException(env);
        EXPECT_NE(result, nullptr);
        if (result == nullptr) return false;
        return marshal_test::reportRunSucceeded(env, result, log);
    }

    test_support::ScratchDirectory scratch{"velk_jni_report_parameters"};
};

class JniReportParameters : public JniReportParameterRun,
                            public ::testing::WithParamInterface<std::tuple<std::string, RpmForm> > {};

TEST_P(JniReportParameters, AnswersAResultNamingWhatIsMissing)
{
    const std::string id = std::get<0>(GetParam());
    const RpmForm form = std::get<1>(GetParam());
    const std::string parameters = form == RpmForm::None    ? ""
                                   : form == RpmForm::Empty ? "<parameters/>"
                                                            : "<parameters><noSuchSetting value=\"1\"/></parameters>";
    std::string log;
    if (compute(id, parameters, log)) return;  // ran on its defaults
    // The failure names the report (by id or by its catalogue name, which
    // holds the id's words) and what it misses.
    const std::string lower = rpmLower(log);
    std::string words;
    for (const char c : rpmLower(id))
        if (std::isalnum(static_cast<unsigned char>(c))) words += c;
    std::string squeezed;
    for (const char c : lower)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ':') squeezed += c;
    EXPECT_TRUE(rpmHas(squeezed, "report:" + words)) << log;
    EXPECT_TRUE(rpmHas(log, "has no <") || rpmHas(log, "partitions the health department")) << log;
}

// The report whose missing parameters took the host's VM down with it.
TEST_F(JniReportParameterRun, StatisticalNetworkMonitoringWithoutParametersAnswersAnError)
{
    std::string log;
    EXPECT_FALSE(compute("statisticalNetworkMonitoring", "", log));
    EXPECT_TRUE(rpmHas(log, "Could not create report: statisticalNetworkMonitoring")) << log;
    EXPECT_TRUE(rpmHas(log, "<parameters> has no <measures> child")) << log;
}

std::vector<std::string> rpmIds() { return jni::ReportFactoryJni::creatableReportIds(); }

INSTANTIATE_TEST_SUITE_P(Creatable, JniReportParameters,
                         ::testing::Combine(::testing::ValuesIn(rpmIds()),
                                            ::testing::Values(RpmForm::None, RpmForm::Empty, RpmForm::Unknown)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, RpmForm> >& info) {
                             std::string name;
                             for (const char c : std::get<0>(info.param))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + rpmFormName(std::get<1>(info.param));
                         });

}  // namespace
