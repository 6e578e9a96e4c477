#pragma once
// Bag-of-words corpora for the LDA topic model: documents as lists of word
// identifiers (0-based), and the sparse per-document topic counts the
// samplers keep.

#include <cstdint>
#include <istream>
#include <memory>
#include <utility>
#include <vector>

namespace kvr {
namespace lda {

class dataset {
public:
    class document {
    public:
        document() = default;
        // `n` tokens, all word 0 until filled.
        explicit document(unsigned int n) : words(n, 0u), length(n) {}
        explicit document(std::vector<unsigned int> tokens)
            : words(std::move(tokens)), length(static_cast<unsigned int>(words.size()))
        {
        }

        std::vector<unsigned int> words;  // word identifier of every token, in order
        unsigned int length = 0;          // == words.size()
    };

    dataset() = default;
    // `m` empty slots over a vocabulary of `v` words.
    dataset(unsigned int m, unsigned int v);
    dataset(const dataset&) = delete;
    dataset& operator=(const dataset&) = delete;

    // Takes ownership of `doc` and stores it in slot `index` when the index
    // is below num_docs (replacing what was there); otherwise the document
    // is released.
    void add_doc(document* doc, unsigned int index);

    // Reads a corpus file: M, V, E, then E triples (document id, word id,
    // count) with 1-based ids. The file is checked whole before anything is
    // stored: a missing or non-numeric number, an id out of range or a
    // document longer than 2^32 - 1 tokens throws a std::runtime_error
    // naming the problem and the 1-based triple number. A stream that is not
    // good throws "Dataset not found!". Every document gets a slot, those no
    // triple names as documents of length 0.
    void read_bag_of_words(std::istream& in);

    // Slots may be empty (null); the model treats those as documents
    // without tokens.
    std::vector<std::unique_ptr<document> > docs;
    unsigned int num_docs = 0;   // M
    unsigned int num_words = 0;  // V
};

// Sparse topic counts of one document: (topic, count) entries in no
// particular order, each topic at most once. Grows 16 entries at a time.
class spvector {
public:
    using entry = std::pair<unsigned int, unsigned int>;  // topic, count

    spvector() = default;
    spvector(const spvector& other);
    spvector& operator=(const spvector& other);
    spvector(spvector&&) noexcept = default;
    spvector& operator=(spvector&&) noexcept = default;

    // Appends (topic, count); returns the new entry's position.
    std::uint16_t push_back(unsigned int topic, unsigned int count);
    // Grows the array by 16 entries when n reaches the capacity; size = n.
    void resize(std::uint16_t n);

    entry& operator[](std::size_t i) { return entries[i]; }
    const entry& operator[](std::size_t i) const { return entries[i]; }

    std::unique_ptr<entry[]> entries;
    std::uint16_t size = 0;
    std::uint16_t capacity = 0;
};

}  // namespace lda
}  // namespace kvr
