#ifndef HV_UTILS_HV_STRING_H
#define HV_UTILS_HV_STRING_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace halvorn {

// The byte string of the text program: paths, settings values, option values
// and every other text that is not Unicode text. Character classes are those
// of the C locale: bytes of 128 and above are never digits, letters or space.
class HV_String : public std::string {
public:
    HV_String() = default;
    HV_String(const char* text) : std::string(text ? text : "") {}
    HV_String(const char* text, unsigned length) : std::string(text, length) {}
    HV_String(const HV_String& other) = default;
    HV_String(HV_String&& other) noexcept = default;
    HV_String(const std::string& other) : std::string(other) {}
    HV_String(std::string&& other) noexcept : std::string(std::move(other)) {}
    virtual ~HV_String() = default;

    HV_String& operator=(const HV_String& other) = default;
    HV_String& operator=(HV_String&& other) noexcept = default;
    HV_String& operator=(const std::string& other) {
        std::string::operator=(other);
        return *this;
    }
    HV_String& operator=(const char* text) {
        std::string::operator=(text ? text : "");
        return *this;
    }

    virtual void DoNothing() const {}
    virtual void Clear() { clear(); }
    virtual size_t size() const { return std::string::size(); }

    // Note the argument order: length first, then start.
    HV_String SubString(unsigned length, unsigned start) const;

    void Tokenize(std::vector<HV_String>& list, char separator, char escape) const;
    void Tokenize(std::vector<HV_String>& list, char separator, char quote, char escape) const;
    void Tokenize(std::vector<HV_String>& list, char separator, char quote, bool keepQuotes,
                  char escape) const;
    void TokenizeAndStripWhiteSpace(std::vector<HV_String>& list, char separator,
                                    char escape) const;
    void TokenSplit(std::vector<HV_String>& list, const HV_String& splitters) const;
    bool TokenizeAsSingleLineAssignment(std::vector<HV_String>& list, char op);

    void StripWhiteSpace();
    void MakeLowerCase();
    void MakeUpperCase();
    void PadFromLeft(char pad, unsigned long width);

    bool IsSimpleInteger() const;
    bool IsInteger() const;
    bool IsSimpleFloat() const;
    bool IsFloat() const;
    bool IsPercent() const;
    bool IsProportion() const;
    bool IsTick() const;
    bool IsDuration() const;
    bool IsDate() const;
    bool IsTime() const;
    bool IsHours();
    bool IsDays();
    int DurationType() const;

    double PercentToDouble() const;
    double ProportionToDouble() const;
    bool Bool(bool& result) const;

    static bool ParantheticalExpressionLimits(int start, int& first, int& last,
                                              const std::vector<HV_String>& tokens, int& status,
                                              HV_String opening, HV_String closing);
    static HV_String CondenseStringList(const std::vector<HV_String>& list, char separator);
    static void StripWhiteSpaceFromList(std::vector<HV_String>& list);
    static HV_String ToString(unsigned int value);
    static HV_String ToString(double value);
};

std::ostream& operator<<(std::ostream& out, const std::vector<HV_String>& list);

// FNV-1a with the 32-bit constants in unsigned 64-bit arithmetic; bytes are
// widened as signed chars. Only places keys in hash tables.
struct HV_StringHash {
    size_t operator()(const HV_String& text) const;
};

struct HV_StringVecHash {
    size_t operator()(const std::vector<HV_String>& list) const;
};

}  // namespace halvorn

#endif
