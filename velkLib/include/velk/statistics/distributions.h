#pragma once
// Cumulative distribution functions of the normal, chi-square, gamma and
// beta distributions, their inverses by parameter search, the inverse of
// the standard normal and the gamma function, in the calling style of
// DCDFLIB: every argument by address, a mode `which` choosing what is
// computed, and a status code with a bound instead of exceptions.
//
// Modes: which = 1 computes p (lower tail) and q = 1 - p; 2, 3, ... compute
// the argument of that position after p and q (see each function).
// Status: 0 done; -1 which out of range (bound 1 below, else the highest
// mode); -i (i >= 2) the i-th argument, counting which as the first, is out
// of range (bound = the violated limit); 1 / 2 the searched argument lies
// below / above the search range (bound = that end); 3 p + q differs from 1
// by more than three machine epsilons; 4 x + y differs from 1 likewise
// (beta); 10 the incomplete gamma ratio failed (gamma and chi-square).
// With a negative status or 3 or 4, p, q and the arguments are unchanged.
//
// Every working value and the state of a search live on the calling
// thread's stack, so several threads may call at once.

#include <cstddef>

namespace kvr {
namespace random {

// Normal: x, mean, standard deviation. Modes 2: x, 3: mean, 4: sd.
void cdfnor(int* which, double* p, double* q, double* x, double* mean, double* sd, int* status, double* bound);
// Chi-square: x, degrees of freedom. Modes 2: x, 3: df.
void cdfchi(int* which, double* p, double* q, double* x, double* df, int* status, double* bound);
// Gamma: x, shape, scale (a rate: the tail is taken at x * scale).
// Modes 2: x, 3: shape, 4: scale.
void cdfgam(int* which, double* p, double* q, double* x, double* shape, double* scale, int* status,
            double* bound);
// Beta: x, y = 1 - x, shapes a and b. Modes 2: x and y, 3: a, 4: b.
void cdfbet(int* which, double* p, double* q, double* x, double* y, double* a, double* b, int* status,
            double* bound);

// The factors of the incomplete gamma ratio that depend on the shape a
// alone: log Gamma(a) below a = 10, Stirling's correction and sqrt(a / 2 pi)
// from 10 on.
struct GammaShapeFactors {
    double logGamma = 0, stirling = 0, root = 0;
};
GammaShapeFactors gammaShapeFactors(double a);
// log Gamma(a) + log Gamma(b) - log Gamma(a + b), the normaliser of the
// incomplete beta ratio.
double betaLogNormaliser(double a, double b);
// Mode 1 of cdfchi, cdfgam and cdfbet for many values at the same shapes:
// the shape factors (of df / 2 for chi-square) or the normaliser are given,
// taken once; null computes them. Status, bound, p and q are those of the
// call in mode 1, bit for bit.
void cdfchi_lower(double x, double df, const GammaShapeFactors* halfDf, double* p, double* q, int* status,
                  double* bound);
void cdfgam_lower(double x, double shape, double scale, const GammaShapeFactors* factors, double* p, double* q,
                  int* status, double* bound);
// log x and log y of a point of the beta ratio, taken once where the ratio
// is wanted there at many shapes; given, they stand for the logarithms the
// ratio would take (bit for bit the same result).
struct BetaPointLogs {
    double logX = 0, logY = 0;
};
void cdfbet_lower(double x, double y, double a, double b, const double* logNormaliser, double* p, double* q,
                  int* status, double* bound, const BetaPointLogs* logs = nullptr);
// Mode 1 at `count` points x[i] at the same shapes, the distribution's
// lower tail p[i] bit for bit as the call above gives it, or not a number
// where that call's status is not 0 (for beta y = 1 - x[i], and `logs`,
// when given, holds each point's logarithms). The series and fractions of
// neighbouring points run side by side, which is faster than a call a point.
void cdfchi_lower_many(std::size_t count, const double* x, double df, const GammaShapeFactors* halfDf, double* p);
void cdfgam_lower_many(std::size_t count, const double* x, double shape, double scale,
                       const GammaShapeFactors* factors, double* p);
void cdfbet_lower_many(std::size_t count, const double* x, double a, double b, const double* logNormaliser,
                       const BetaPointLogs* logs, double* p);
// Both tails at once, without checks.
void cumnor(double* arg, double* result, double* ccum);
void cumchi(double* x, double* df, double* cum, double* ccum);
void cumgam(double* x, double* a, double* cum, double* ccum);
void cumbet(double* x, double* y, double* a, double* b, double* cum, double* ccum);

// x with standard normal lower tail p; q = 1 - p keeps small upper tails precise.
double dinvnr(double* p, double* q);
// Start value of the normal inverse (negative below 0.5).
double stvaln(double* p);
// Gamma function; 0 where it cannot be computed (0, a negative integer,
// |x| >= 1000, or a result that overflows).
double gamma_x(double* a);

// Incomplete gamma ratio P(a, x) into ans and Q into qans; ans = 2 on
// invalid arguments (a or x negative, or both 0). The tail that converges
// fast is computed directly (the power series of P below x = a + 1,
// Legendre's continued fraction of Q beyond, and for shapes below 1 from
// x = 0.5 on), the other as its complement; the factor x^a e^-x / Gamma(a)
// goes through Stirling's correction for a >= 10 so that large shapes keep
// their precision. `ind` is accepted for the calling style; the ratios are
// always computed to full double accuracy.
void gamma_inc(double* a, double* x, double* ans, double* qans, int* ind);
// The same with the factors of a given (null computes them).
void gamma_inc_shaped(double a, double x, const GammaShapeFactors* factors, double* ans, double* qans);
// Incomplete beta ratio I_x(a, b) into w and its complement into w1, from x
// and y = 1 - x: the continued fraction of I_x(a, b) below x = (a + 1) /
// (a + b + 2), of I_y(b, a) beyond. ierr 0 on success, else the number of
// the faulty check (1, 2 a shape negative, 3 both 0, 4 x, 5 y out of [0, 1],
// 6 x + y not 1, 7 x and a both 0, 8 y and b both 0).
void beta_inc(double* a, double* b, double* x, double* y, double* w, double* w1, int* ierr);
// The same with the normaliser and the point's logarithms given (null
// computes them).
void beta_inc_shaped(double a, double b, double x, double y, const double* logNormaliser, double* w, double* w1,
                     int* ierr, const BetaPointLogs* logs = nullptr);

// The polynomial a[0] + a[1] x + ... + a[n-1] x^(n-1).
double eval_pol(const double a[], int* n, double* x);
// Machine constants: 1 epsilon, 2 smallest normal, 3 largest double.
double dpmpar(int* i);
// Integer machine constants of IEEE double (base 2, 53 digits, exponents
// -1021 .. 1024 at 9 and 10).
int ipmpar(int* i);
// Largest w (l = 0) or most negative w (l != 0) for which exp(w) is a
// normal double, with a small safety margin.
double exparg(int* l);

// The search machinery: a monotone function's root by bracketing from a
// start value (dinvr) and by the Bus-Dekker zero finder inside a bracket
// (dzror). The settings travel with the call instead of living in shared
// storage.
struct InverterSettings {
    double small = 0, big = 0, absstp = 0, relstp = 0, stpmul = 0, abstol = 0, reltol = 0;
};
struct ZeroSettings {
    double xlo = 0, xhi = 0, abstol = 0, reltol = 0;
};
void dstinv(InverterSettings& settings, double* zsmall, double* zbig, double* zabsst, double* zrelst,
            double* zstpmu, double* zabsto, double* zrelto);
void dstzr(ZeroSettings& settings, double* zxlo, double* zxhi, double* zabstl, double* zreltl);

// The function searched: called with an argument, answers its value.
class SearchFunction {
public:
    virtual ~SearchFunction() = default;
    virtual double operator()(double x) = 0;
};
// Finds x in [small, big] with f(x) = 0, starting at *x. status 0 on
// success (x set); -1 when the root is not in the range, with qleft true
// when it lies below small and qhi telling whether f is above 0 there.
// Throws kvr_exception " SMALL, X, BIG not monotone in INVR" when the start
// value lies outside the range.
void dinvr(const InverterSettings& settings, SearchFunction& f, int* status, double* x, double* fx, int* qleft,
           int* qhi);
// The zero of f inside [xlo, xhi] (settings); status 0 on success, -1 when f
// has the same sign at both ends (qleft, qhi as for dinvr). On return *xlo
// and *xhi bracket the zero and *x = *xlo.
void dzror(const ZeroSettings& settings, SearchFunction& f, int* status, double* x, double* fx, double* xlo,
           double* xhi, int* qleft, int* qhi);

}  // namespace random
}  // namespace kvr
