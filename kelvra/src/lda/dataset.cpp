#include "kelvra/lda/dataset.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <string>

#include "kelvra/io/read_limits.h"
#include "kelvra/kvr_exception.h"

namespace kvr {
namespace lda {

namespace {

// The next whitespace-separated token as an unsigned number; false when the
// input ends or the token is not a plain unsigned number that fits.
bool readUnsigned(std::istream& in, std::uint64_t& value)
{
    std::string token;
    if (!(in >> token)) return false;
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+') ++first;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && first != last;
}

struct Triple {
    unsigned int doc;
    unsigned int word;
    unsigned int count;
};

// The readers' memory bound: a few bytes of header may not ask for more than
// the process may commit. Reported like the corpus's other failures.
void checkAllocation(double bytes, const std::string& what)
{
    try {
        kvr::graphparse::checkReadAllocation(bytes, what);
    } catch (const kvr_exception& e) {
        throw std::runtime_error(std::string("Error: ") + e.what());
    }
}

std::string tripleError(const std::string& what, std::uint64_t triple)
{
    return "Error: " + what + " in triple " + std::to_string(triple);
}

}  // namespace

dataset::dataset(unsigned int m, unsigned int v) : docs(m), num_docs(m), num_words(v) {}

void dataset::add_doc(document* doc, unsigned int index)
{
    std::unique_ptr<document> owned(doc);
    if (index < num_docs && index < docs.size()) docs[index] = std::move(owned);
}

void dataset::read_bag_of_words(std::istream& in)
{
    if (!in.good()) throw std::runtime_error("Dataset not found!");
    constexpr std::uint64_t kMax32 = std::numeric_limits<unsigned int>::max();

    std::uint64_t m = 0;
    std::uint64_t v = 0;
    std::uint64_t e = 0;
    if (!readUnsigned(in, m) || m > kMax32) throw std::runtime_error("Error: invalid number of documents");
    if (!readUnsigned(in, v) || v > kMax32) throw std::runtime_error("Error: invalid vocabulary size");
    if (!readUnsigned(in, e)) throw std::runtime_error("Error: invalid number of entries");

    // The whole file is checked before anything is stored, so a bad file
    // leaves the corpus as it was.
    constexpr double kSlotBytes =
        sizeof(std::uint64_t) + sizeof(std::unique_ptr<document>) + sizeof(document);
    checkAllocation(static_cast<double>(m) * kSlotBytes, "A corpus of " + std::to_string(m) + " documents");
    std::vector<std::uint64_t> lengths(static_cast<std::size_t>(m), 0);
    std::vector<Triple> triples;
    for (std::uint64_t i = 1; i <= e; ++i) {
        std::uint64_t doc = 0;
        std::uint64_t word = 0;
        std::uint64_t count = 0;
        if (!readUnsigned(in, doc) || !readUnsigned(in, word) || !readUnsigned(in, count))
            throw std::runtime_error(tripleError("missing or invalid number", i));
        if (doc < 1 || doc > m)
            throw std::runtime_error(tripleError("document id " + std::to_string(doc) + " out of range", i));
        if (word < 1 || word > v)
            throw std::runtime_error(tripleError("word id " + std::to_string(word) + " out of range", i));
        std::uint64_t& length = lengths[static_cast<std::size_t>(doc - 1)];
        if (count > kMax32 - length)
            throw std::runtime_error(
                tripleError("document " + std::to_string(doc) + " longer than 4294967295 tokens", i));
        length += count;
        if (count > 0)
            triples.push_back(Triple{static_cast<unsigned int>(doc - 1), static_cast<unsigned int>(word - 1),
                                     static_cast<unsigned int>(count)});
    }

    double tokens = 0;
    for (std::uint64_t length : lengths) tokens += static_cast<double>(length);
    checkAllocation(tokens * sizeof(unsigned int),
                    "A corpus of " + std::to_string(static_cast<std::uint64_t>(tokens)) + " tokens");

    std::vector<std::unique_ptr<document> > slots(static_cast<std::size_t>(m));
    std::vector<unsigned int> fill(static_cast<std::size_t>(m), 0);
    for (std::size_t d = 0; d < slots.size(); ++d)
        slots[d].reset(new document(static_cast<unsigned int>(lengths[d])));
    for (const Triple& t : triples) {
        document& doc = *slots[t.doc];
        unsigned int& at = fill[t.doc];
        std::fill_n(doc.words.begin() + at, t.count, t.word);
        at += t.count;
    }
    docs = std::move(slots);
    num_docs = static_cast<unsigned int>(m);
    num_words = static_cast<unsigned int>(v);
}

spvector::spvector(const spvector& other) : size(other.size), capacity(other.size)
{
    if (capacity > 0) {
        entries.reset(new entry[capacity]);
        std::copy(other.entries.get(), other.entries.get() + size, entries.get());
    }
}

spvector& spvector::operator=(const spvector& other)
{
    if (this != &other) {
        spvector copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::uint16_t spvector::push_back(unsigned int topic, unsigned int count)
{
    if (size == capacity) resize(capacity);
    entries[size] = entry(topic, count);
    return size++;
}

void spvector::resize(std::uint16_t n)
{
    if (n >= capacity) {
        // A document holds at most K <= 65535 topics, so the 16-bit capacity
        // stops growing there.
        const std::uint16_t grown = static_cast<std::uint16_t>(
            std::min<unsigned int>(capacity + 16u, std::numeric_limits<std::uint16_t>::max()));
        std::unique_ptr<entry[]> larger(new entry[grown]);
        std::copy(entries.get(), entries.get() + size, larger.get());
        entries = std::move(larger);
        capacity = grown;
    }
    size = n;
}

}  // namespace lda
}  // namespace kvr
