/*
 * Estimates the mean and standard deviation expected for a network measure at a given size and
 * density. A context holds cells, one per density, each with two fitted functions of size; a query
 * evaluates one function in every cell and then interpolates the results across density. The
 * centrality constructors fill the cells, except for total degree, which uses closed formulas
 * instead. A single shared registry owns the four contexts and finds them by id.
 */
#include "velk/measures/measure_context.h"

#include <cmath>
#include <memory>
#include <mutex>

namespace velk {

float LinearFunction::operator()(float x) const { return a + b * x; }
// Needs x above 0: the logarithm of 0 is minus infinity and that of a negative number is NaN. The
// forms that divide by x likewise give no finite result at 0.
float LogFunction::operator()(float x) const { return a + b * std::log(x); }
float InverseFunction::operator()(float x) const { return a + b / x; }
float InverseLinearFunction::operator()(float x) const { return a + b / x + c * x; }
float QuadraticFunction::operator()(float x) const { return a + b * x + c * x * x; }
float LinearPlusLogFunction::operator()(float x) const { return a + b * x + c * std::log(x); }

InterpolationFunction::InterpolationFunction(const std::vector<float>& xs_, const std::vector<float>& ys_)
    : xs(xs_), ys(ys_)
{
}

float InterpolationFunction::operator()(float x) const { return interpolation.linear(x, xs, ys); }

// Nulling the pointers makes a second call harmless, since deleting null does nothing. Copies of a
// cell share the same two functions, so only one copy may be cleared.
void ContextCell::clear()
{
    delete meanFunction;
    delete stddevFunction;
    meanFunction = nullptr;
    stddevFunction = nullptr;
}

MeasureContext::MeasureContext(const std::string& id_) : id(id_) {}

MeasureContext::~MeasureContext() { clearCells(); }

// The context takes over both functions of the cell and deletes them in its destructor. They must
// come from new and must not be shared with another cell.
void MeasureContext::addCell(const ContextCell& cell) { cells.push_back(cell); }

void MeasureContext::clearCells()
{
    for (ContextCell& cell : cells) cell.clear();
}

// The member pointer selects the mean or the stddev function, so both queries share this code. For
// size 100, the eigenvector mean cell at density 0.3 yields 0.33801 + 0.08292 * ln(100), about
// 0.72, which is paired with 0.3 for the lookup by density.
float MeasureContext::expected(int size, float density, Function* ContextCell::*function) const
{
    const float x = static_cast<float>(size);
    std::vector<float> densities;
    std::vector<float> values;
    for (const ContextCell& cell : cells) {
        densities.push_back(cell.density);
        // Both functions of a cell must be set, because the pointer is dereferenced without a
        // check.
        values.push_back((*(cell.*function))(x));
    }
    return interpolation.linear(density, densities, values);
}

float MeasureContext::getExpectedMean(int size, float density) const
{
    return expected(size, density, &ContextCell::meanFunction);
}

float MeasureContext::getExpectedStddev(int size, float density) const
{
    return expected(size, density, &ContextCell::stddevFunction);
}

namespace {

// Sizes at which the tables given to interp are sampled. Each table needs seven values in this
// order, so changing this list means changing them all.
const std::vector<float> kSizes{10, 25, 50, 100, 250, 500, 1000};

void add(MeasureContext& context, float density, Function* mean, Function* stddev)
{
    ContextCell cell;
    cell.density = density;
    cell.meanFunction = mean;
    cell.stddevFunction = stddev;
    context.addCell(cell);
}

Function* interp(const std::vector<float>& ys) { return new InterpolationFunction(kSizes, ys); }

}  // namespace

TotalDegreeCentrality::TotalDegreeCentrality() : MeasureContext("totalDegreeCentrality") {}

float TotalDegreeCentrality::getExpectedMean(int, float density) const { return density; }

// Standard error of a proportion: density 0.5 and size 100 give sqrt(0.25 / 100) = 0.05. Density
// must lie between 0 and 1, or the root is taken of a negative number.
float TotalDegreeCentrality::getExpectedStddev(int size, float density) const
{
    return std::sqrt((1.0f - density) * density / static_cast<float>(size));
}

EigenvectorCentrality::EigenvectorCentrality() : MeasureContext("eigenvectorCentrality")
{
    // Cells are added in increasing density, which is also the order in which expected() passes
    // them to the interpolation. Keep a new cell in its sorted place.
    add(*this, 0.0005f, new LinearFunction(0.1549f, 0.0002546f), new LinearFunction(0.1874f, -3.656e-05f));
    add(*this, 0.01f, new LogFunction(-0.6147f, 0.1671f), new InverseLinearFunction(0.1724f, 5.787f, -4.898e-05f));
    add(*this, 0.02f, new LogFunction(0.5499f, 0.17559f), new InverseLinearFunction(0.139f, 9.518f, -4.312e-05f));
    add(*this, 0.05f, new LogFunction(-0.19158f, 0.13669f), new LogFunction(0.5375f, -0.069809f));
    add(*this, 0.1f, new LogFunction(0, 0.12076f),
        interp({0.3907f, 0.291f, 0.2456f, 0.2549f, 0.0993f, 0.0752f, 0.0563f}));
    add(*this, 0.3f, new LogFunction(0.33801f, 0.08292f),
        interp({0.2827f, 0.2791f, 0.3136f, 0.3474f, 0.0553f, 0.0406f, 0.0297f}));
    add(*this, 0.5f, new LogFunction(0.49721f, 0.06588f),
        interp({0.2323f, 0.2777f, 0.3129f, 0.3076f, 0.0345f, 0.025f, 0.018f}));
}

BetweennessCentrality::BetweennessCentrality() : MeasureContext("betweennessCentrality")
{
    add(*this, 0.0005f, new InverseFunction(-0.0021693f, 5.539823f),
        new InverseLinearFunction(-0.01231f, 9.296f, 0.0005218f));
    add(*this, 0.01f, new InverseFunction(-0.0018511f, 4.022452f),
        new InverseLinearFunction(-0.01391f, 6.77f, 8.389e-06f));
    add(*this, 0.02f, new InverseFunction(-0.0020739f, 3.1588683f),
        new InverseLinearFunction(0.00732f, 3.277f, 4.765e-06f));
    add(*this, 0.05f, new InverseFunction(-0.00325f, 2.585113f), new LogFunction(0.5375f, -0.069809f));
    add(*this, 0.1f, new InverseFunction(-0.003942f, 1.994159f), new InverseFunction(-0.0034f, 1.451133f));
    add(*this, 0.3f, new InverseFunction(-0.004012f, 1.149068f), new InverseFunction(-0.00221f, 0.612403f));
    add(*this, 0.5f, new InverseFunction(-0.001655f, 0.681823f),
        interp({0.0644f, 0.0105f, 0.0033f, 0.0011f, 0.0002f, 0.0001f, 0}));
}

ClosenessCentrality::StddevFunction05::StddevFunction05() : small(0.0018f, 0.000628f), large(0.0018f, 5.896f) {}

// The branches split by size: 50 uses small, 100 uses large, and 1000 or more returns 0.
float ClosenessCentrality::StddevFunction05::operator()(float x) const
{
    if (x > 10 && x < 100) return small(x);
    if (x < 1000) return large(x);
    return 0;
}

ClosenessCentrality::StddevFunction10::StddevFunction10()
    : small({10, 25, 50}, {0.0278f, 0.0672f, 0.0667f}), large(-0.0009591f, 3.383657f)
{
}

float ClosenessCentrality::StddevFunction10::operator()(float x) const
{
    if (x > 10 && x < 50) return small(x);
    if (x < 1000) return large(x);
    return 0;
}

ClosenessCentrality::ClosenessCentrality() : MeasureContext("closenessCentrality")
{
    add(*this, 0.0005f, new QuadraticFunction(-0.01404f, 0, 1.054e-07f),
        new QuadraticFunction(0.0343f, -0.0001059f, 9.737e-08f));
    add(*this, 0.01f, new LinearFunction(-0.05805f, 0.0003898f),
        new QuadraticFunction(-0.03871f, 0.0002473f, -1.866e-07f));
    add(*this, 0.02f, new LinearPlusLogFunction(-1.657f, -0.0004271f, 0.3555f),
        new QuadraticFunction(0.007659f, -0.0001428f, 7.62e-08f));
    add(*this, 0.05f, new LogFunction(-0.21725f, 0.10486f), new StddevFunction05());
    add(*this, 0.1f, new LogFunction(0, 0.09389f), new StddevFunction10());
    // A slope of 0 makes the mean the same for every size at this density.
    add(*this, 0.3f, new LinearFunction(0.5882353f, 0), new InverseFunction(0.0043812f, 1.1267331f));
    add(*this, 0.5f, new LinearFunction(0.6666667f, 0), new InverseLinearFunction(0.0155f, 0.71f, 1.05e-05f));
}

MeasureContextSingleton::MeasureContextSingleton()
{
    contexts.push_back(new TotalDegreeCentrality());
    contexts.push_back(new EigenvectorCentrality());
    contexts.push_back(new BetweennessCentrality());
    contexts.push_back(new ClosenessCentrality());
}

// The registry owns its contexts, and deleting each one also frees the functions in its cells.
MeasureContextSingleton::~MeasureContextSingleton()
{
    for (MeasureContext* context : contexts) delete context;
}

// The caller must not delete the returned pointer, as it refers to a static object.
MeasureContextSingleton* MeasureContextSingleton::getInstance()
{
    // Built once under the one-time guard, destroyed at process exit.
    static MeasureContextSingleton instance;
    return &instance;
}

// Matches the id exactly, including case. Compare the result with contexts.end() before
// dereferencing it, since an unknown id returns that.
MeasureContextSingleton::Contexts::const_iterator MeasureContextSingleton::find(const std::string& id) const
{
    for (auto it = contexts.begin(); it != contexts.end(); ++it)
        if ((*it)->id == id) return it;
    return contexts.end();
}

}  // namespace velk
