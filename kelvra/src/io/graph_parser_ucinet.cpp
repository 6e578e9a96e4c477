/*
 * Reads and writes UCINET networks as a pair of files: a ".##h" header with the cell type, sizes,
 * title and labels, and a ".##d" file of bare cells, row by row and low byte first. Reading has to
 * take the header first, because the data carries no structure of its own; readData then makes one
 * graph for each matrix the header declares. While reading, source_ names the input for messages
 * and remaining_ counts the data bytes not yet used, which readData sets and readCells lowers.
 * Writing takes its header from the caller, and the functions that are given a file name check it
 * or the graph before they open anything. A stack of matrices goes out in one writeStack call, or
 * as writeHeader by name followed by one writeMore for each matrix.
 */
#include "kelvra/io/graph_parser_ucinet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>

#include "../model/graph_cells.h"
#include "io_support.h"
#include "kelvra/file_types.h"
#include "kelvra/io/text_encoding.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/io/open_failure.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/notices.h"

using kvr::graph_cells::Cells;
using kvr::io_support::EdgeFromNumber;
using kvr::io_support::StoreBytes;

namespace {

// These are the codes of the header's type byte, not cell widths: a SHORT_CELLS cell takes 2 bytes
// and a FLOAT_CELLS cell takes 4.
const std::int32_t BYTE_CELLS = 1;
const std::int32_t SHORT_CELLS = 5;
const std::int32_t FLOAT_CELLS = 7;
// The largest value of the signed 16-bit fields that hold the sizes in the header.
const int MAX_COUNT = 32767;
// A title's length is one byte that readString takes as signed, so 128 would come back as negative
// and be refused.
const std::size_t MAX_TITLE = 127;
// Also sets the size of the buffer in readLabel, so the reader's and the writer's limits move
// together.
const std::size_t MAX_LABEL = 1023;

// What the messages call the input: its file, or "(stream)".
std::string shownName(const std::string& file)
{
    return file.empty() ? std::string("(stream)") : file;
}

std::string headerError(const std::string& file, const std::string& reason)
{
    return "Invalid UCINET header file " + shownName(file) + ": " + reason + ".";
}

// A header the reader does not know: a marker other than "DATE:", or sizes
// no header of the two known forms holds.
std::string unknownForm(const std::string& file, const std::string& what)
{
    return shownName(file) + ": UCINET header of an unknown form (" + what +
           "); velk reads the dated and undated forms";
}

// The text up to the first zero byte.
std::string untilZero(const char* bytes, std::size_t count)
{
    // Without a zero byte the whole count is text. The bytes 'a' 'b' 0 'x' with a count of 4 give
    // "ab".
    const void* zero = std::memchr(bytes, 0, count);
    return std::string(bytes, zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : count);
}

// Keeps the low 16 bits and writes the low byte first whatever the host's byte order: 300 goes out
// as 2C 01, and -1 as FF FF. Callers check the range beforehand, as nothing is reported here.
void putShort(std::ostream& out, std::int64_t value)
{
    const auto v = static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFFu);
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

// Copies the bits instead of converting the value, then places them by shifts, so the file has the
// same bytes on any host: 1.0f has the bits 3F800000 and is stored as 00 00 80 3F. getFloat is the
// exact inverse.
void putFloat(unsigned char* target, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) target[i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFF);
}

float getFloat(const unsigned char* source)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(source[i]) << (8 * i);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string countText(long long n)
{
    return std::to_string(n);
}

std::string headerName(const std::string& base)
{
    return base + ".##h";
}

std::string dataName(const std::string& base)
{
    return base + ".##d";
}

}  // namespace

// ---- Header --------------------------------------------------------------------

template <class G>
CGraphParserUcinet<G>::Header::Header()
{
    clear();
}

// Describes a single matrix of the graph's size, with float cells and neither title nor labels; a
// caller who wants those fills them in before writing.
template <class G>
CGraphParserUcinet<G>::Header::Header(const G& graph)
{
    clear();
    // Must come before the casts below: 32768 rows would turn into a negative count in 16 bits.
    if (graph.rows() > MAX_COUNT || graph.cols() > MAX_COUNT)
        throw kvr_exception("A UCINET file holds at most 32767 rows and 32767 columns; the graph " +
                            graph.id.toString() + " has " + countText(graph.rows()) + " rows and " +
                            countText(graph.cols()) + " columns.");
    rowCount = static_cast<std::int16_t>(graph.rows());
    columnCount = static_cast<std::int16_t>(graph.cols());
}

// Leaves a header that describes an empty 0 by 0 matrix of floats and that checkHeader accepts.
// Both constructors start from it, so a new field needs its default here.
template <class G>
void CGraphParserUcinet<G>::Header::clear()
{
    for (std::int16_t& word : date) word = 0;
    version = 2;
    dimensionCount = 2;
    rowCount = 0;
    columnCount = 0;
    matrixCount = 1;
    title.clear();
    hasColumnLabels = 0;
    hasRowLabels = 0;
    hasMatrixLabels = 0;
    dataType = FLOAT_CELLS;
    columnLabels.clear();
    rowLabels.clear();
    matrixLabels.clear();
}

// ---- parser --------------------------------------------------------------------

template <class G>
CGraphParserUcinet<G>::CGraphParserUcinet() : graphId(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), "")
{
}

template <class G>
CGraphParserUcinet<G>::~CGraphParserUcinet() = default;

// Drops the header and graphs of the last read but leaves graphId alone; read() sets that itself
// right afterwards.
template <class G>
void CGraphParserUcinet<G>::clear()
{
    header.clear();
    graphs.clear();
}

template <class G>
std::string CGraphParserUcinet<G>::filenameBase(const std::string& name)
{
    if (name.size() >= 4) {
        for (const char* suffix : {".##h", ".##H", ".##d", ".##D"})
            if (name.find(suffix) != std::string::npos) return name.substr(0, name.size() - 4);
    }
    return name;
}

// Rows stand for the source side of the graph type and columns for the target side. Both come from
// the ID last given to read().
template <class G>
kvr::NodeSetID CGraphParserUcinet<G>::rowNodesetId() const
{
    return graphId.type.source;
}

template <class G>
kvr::NodeSetID CGraphParserUcinet<G>::colNodesetId() const
{
    return graphId.type.target;
}

// ---- reading -------------------------------------------------------------------

template <class G>
void CGraphParserUcinet<G>::read(const std::string& name, const kvr::GraphID& id)
{
    // Clearing comes first because readHeader appends labels and readData appends graphs to what
    // is there. It also means that a failure in the header leaves no graphs from an earlier read.
    clear();
    graphId = id;
    readHeader(name);

    const std::string file = dataName(filenameBase(name));
    kvr::stream::pointer<std::ifstream> in(file, std::ios_base::binary);
    // readHeader left the header's name in source_; from here on the messages have to name the
    // data file.
    source_ = file;
    readData(*in, header, graphs);
}

template <class G>
void CGraphParserUcinet<G>::readHeader(const std::string& name)
{
    const std::string file = headerName(filenameBase(name));
    kvr::stream::pointer<std::ifstream> in(file, std::ios_base::binary);
    // Set before parsing, since the errors thrown below build their text from source_.
    source_ = file;
    readHeader(*in, header);
}

template <class G>
void CGraphParserUcinet<G>::readBytes(std::istream& in, char* bytes, std::size_t count, const char* what)
{
    // The byte count decides, not the stream state, so a partial read throws too. A count of zero
    // passes even at the end of the input, which lets empty texts through.
    in.read(bytes, static_cast<std::streamsize>(count));
    if (static_cast<std::size_t>(in.gcount()) != count) {
        const std::string file = shownName(source_);
        throw kvr_exception("Invalid UCINET " + std::string(what) + " file " + file + ": it ends early.");
    }
}

template <class G>
std::int16_t CGraphParserUcinet<G>::readShort(std::istream& in)
{
    unsigned char bytes[2];
    readBytes(in, reinterpret_cast<char*>(bytes), 2, "header");
    // Joins the bytes as unsigned and only then takes the sign, so FF FF gives -1. That is how the
    // callers can detect sizes and lengths above 32767: they arrive as negative numbers.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

template <class G>
float CGraphParserUcinet<G>::readFloat(std::istream& in)
{
    unsigned char bytes[4];
    readBytes(in, reinterpret_cast<char*>(bytes), 4, "data");
    return getFloat(bytes);
}

template <class G>
std::string CGraphParserUcinet<G>::readString(std::istream& in)
{
    char length = 0;
    readBytes(in, &length, 1, "header");
    // Plain char may be unsigned on some platforms; the cast makes a length byte of 128 or more
    // negative everywhere. What passes the test is at most 127 and fits the buffer of 128.
    const int n = static_cast<signed char>(length);
    if (n < 0) throw kvr_exception(headerError(source_, "a text length is above 127"));
    char bytes[128];
    readBytes(in, bytes, static_cast<std::size_t>(n), "header");
    return untilZero(bytes, static_cast<std::size_t>(n));
}

template <class G>
std::string CGraphParserUcinet<G>::readLabel(std::istream& in)
{
    return readLabel(in, header.version);
}

// The version picks the label layout. Versions 0 and 1 use fixed fields of 10 and 20 bytes, any
// other version a 16-bit length followed by that many bytes. Reading with the wrong version would
// shift every label after the first.
template <class G>
std::string CGraphParserUcinet<G>::readLabel(std::istream& in, std::int32_t labelVersion)
{
    char bytes[MAX_LABEL + 1];
    if (labelVersion == 0 || labelVersion == 1) {
        const std::size_t width = labelVersion == 0 ? 10 : 20;
        readBytes(in, bytes, width, "header");
        // The first byte of a fixed field is not part of the text, so a version 0 label has room
        // for 9 characters and a version 1 label for 19. The full width is consumed even when a
        // zero byte ends the text sooner.
        return untilZero(bytes + 1, width - 1);
    }
    const int n = readShort(in);
    if (n < 0) throw kvr_exception(headerError(source_, "a label length is negative"));
    // Has to stand before the read, as the length comes from the file and the buffer holds 1024
    // bytes.
    if (static_cast<std::size_t>(n) > MAX_LABEL)
        throw kvr_exception(headerError(source_, "a label length is above 1023"));
    readBytes(in, bytes, static_cast<std::size_t>(n), "header");
    return untilZero(bytes, static_cast<std::size_t>(n));
}

// Expects a target whose labels are empty, since they are appended, and a stream whose header
// begins at position 0, since the undated form rewinds to there. Fields are read strictly in file
// order: type, dimension count, sizes, title, label flags, labels. A throw midway leaves the
// target partly filled.
template <class G>
void CGraphParserUcinet<G>::readHeader(std::istream& in, Header& target)
{
    // The dated form starts with the marker "DATE:" behind its length byte.
    bool dated = false;
    {
        char length = 0;
        readBytes(in, &length, 1, "header");
        // A 5 alone does not prove the dated form: an undated header of 16-bit cells starts with
        // its type code, also 5. There the dimension count follows, 02 00 for two dimensions, and
        // those bytes are neither "DATE:" nor letters and digits, so the header goes on to the
        // undated branch.
        if (length == 5) {
            char marker[5];
            in.read(marker, 5);
            dated = in.gcount() == 5 && std::memcmp(marker, "DATE:", 5) == 0;
            // Newer UCINET versions mark their own form so ("V6404"); read
            // as the undated form it would give sizes from its letters.
            const bool named = in.gcount() == 5 && std::all_of(marker, marker + 5, [](char c) {
                                   return std::isalnum(static_cast<unsigned char>(c)) != 0;
                               });
            if (named) throw kvr_exception(unknownForm(source_, "marker '" + std::string(marker, 5) + "'"));
        }
    }
    if (dated) {
        for (std::int16_t& word : target.date) word = readShort(in);
        // Goes through an unsigned type so that a version with the top bit set stays positive, and
        // version 0 or 1 can only come from those very values.
        target.version = static_cast<std::uint16_t>(readShort(in));
    } else {
        // The byte read above was the cell type, so the header is read again from the start. The
        // state is cleared first because a short marker read sets failbit, and seekg does nothing
        // on a failed stream. The undated form stores no version; 0 selects its 10-byte labels.
        in.clear();
        in.seekg(0, std::ios_base::beg);
        target.version = 0;
    }

    char type = 0;
    readBytes(in, &type, 1, "header");
    target.dataType = static_cast<signed char>(type);
    // Another cell type would leave every matrix empty without a word.
    if (target.dataType != BYTE_CELLS && target.dataType != SHORT_CELLS && target.dataType != FLOAT_CELLS)
        throw kvr_exception(shownName(source_) + ": cell type " +
                            countText(target.dataType) +
                            " is not one velk reads (1: 8-bit integers, 5: 16-bit integers, 7: 32-bit floats)");

    // A count above 32767 arrives as a negative number and is refused by the same test. At least
    // two are needed because sizes[0], sizes[1] and their flags are used below without further
    // checks.
    target.dimensionCount = readShort(in);
    if (target.dimensionCount < 2)
        throw kvr_exception(unknownForm(source_, "a dimension count of " + countText(target.dimensionCount)));
    // Sizes are kept as they are read: the declared count alone (up to 32,767)
    // says nothing about how many the file holds.
    std::vector<std::int16_t> sizes;
    for (int i = 0; i < target.dimensionCount; ++i) {
        const std::int16_t size = readShort(in);
        if (size < 0) throw kvr_exception(unknownForm(source_, "a negative dimension size"));
        sizes.push_back(size);
    }
    // Columns come before rows: sizes of 4 and 3 mean 3 rows of 4 cells. A third size is the
    // number of matrices; with two dimensions there is one. A size of 0 is accepted.
    target.columnCount = sizes[0];
    target.rowCount = sizes[1];
    target.matrixCount = target.dimensionCount > 2 ? sizes[2] : 1;

    target.title = readString(in);

    // One flag byte for each dimension, in the order of the sizes. Any value but zero means that
    // labels for that dimension follow.
    std::vector<char> flags(sizes.size());
    readBytes(in, flags.data(), flags.size(), "header");
    target.hasColumnLabels = static_cast<std::uint8_t>(flags[0]);
    target.hasRowLabels = static_cast<std::uint8_t>(flags[1]);
    if (target.dimensionCount > 2) target.hasMatrixLabels = static_cast<std::uint8_t>(flags[2]);

    // The label count is not stored separately; it is the size of the dimension. The order of the
    // calls below is the order in the file, columns, rows, then matrices.
    auto readLabels = [&](std::uint8_t flag, int count, std::vector<std::string>& labels) {
        if (flag == 0 || count <= 0) return;
        labels.reserve(labels.size() + static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) labels.push_back(readLabel(in, target.version));
    };
    readLabels(target.hasColumnLabels, target.columnCount, target.columnLabels);
    readLabels(target.hasRowLabels, target.rowCount, target.rowLabels);
    readLabels(target.hasMatrixLabels, target.matrixCount, target.matrixLabels);
    // Labels of a fourth or later dimension have no place in Header. They are still read, so that
    // the stream ends up behind the whole header and a file cut short inside them is refused.
    for (std::size_t k = 3; k < sizes.size(); ++k) {
        if (flags[k] == 0) continue;
        for (int i = 0; i < sizes[k]; ++i) readLabel(in, target.version);
    }

    // The texts of the header decide together, as a text file's bytes do:
    // older UCINET versions write labels in the Windows code page.
    std::vector<std::string*> texts;
    // Pointers into the vectors are taken only now that the lists are complete; adding a label
    // later could move the strings and leave the pointers dangling.
    for (auto* labels : {&target.columnLabels, &target.rowLabels, &target.matrixLabels})
        for (std::string& label : *labels) texts.push_back(&label);
    texts.push_back(&target.title);
    kvr::text::decodeTexts(texts, shownName(source_), "label");
}

// Takes the label from the member header, not from the header passed to readData; in read() the
// two are the same object. A matrix without a label gets an empty one.
template <class G>
void CGraphParserUcinet<G>::initGraph(G& graph, int index)
{
    const std::string label =
        index >= 0 && static_cast<std::size_t>(index) < header.matrixLabels.size()
            ? header.matrixLabels[static_cast<std::size_t>(index)]
            : std::string();
    // The ID has to be set before unimodal() is asked, because it carries the node-set pair.
    graph.id = kvr::GraphID(graphId.type, label);
    // Tested on the empty graph: only the node-set pair decides.
    graph.matrixProperties.diagonal = !graph.unimodal();
}

// Appends to target and keeps what it already holds. If a later matrix fails, the ones read before
// it stay there, along with the one in progress.
template <class G>
void CGraphParserUcinet<G>::readData(std::istream& in, const Header& source, std::vector<G>& target)
{
    // What is left of a seekable stream bounds every matrix before its
    // storage is allocated, so a short data file is refused without first
    // allocating what its header declares.
    remaining_ = -1;
    const std::streamoff here = in.tellg();
    if (here >= 0) {
        in.seekg(0, std::ios_base::end);
        const std::streamoff end = in ? std::streamoff(in.tellg()) : std::streamoff(-1);
        // A failed seek to the end must not spoil the reads that follow, so the state is cleared
        // before going back to the starting position.
        in.clear();
        in.seekg(here, std::ios_base::beg);
        if (end >= here) remaining_ = static_cast<long long>(end - here);
    }
    for (int i = 0; i < source.matrixCount; ++i) {
        target.emplace_back();
        G& graph = target.back();
        // The ID and properties are set while the graph is still empty, before the cells are
        // stored. The reference is good until the next emplace_back, so it is taken anew on each
        // pass.
        initGraph(graph, i);
        switch (source.dataType) {
            case BYTE_CELLS:
                readByteData(in, source, graph);
                break;
            case SHORT_CELLS:
                readShortData(in, source, graph);
                break;
            case FLOAT_CELLS:
                readFloatData(in, source, graph);
                break;
            default:
                // No cell encoding: the graph stays without rows.
                break;
        }
    }
    // Cells past the header's: most likely a header paired with another
    // network's data, read as the header says all the same.
    const bool cells = source.dataType == BYTE_CELLS || source.dataType == SHORT_CELLS ||
                       source.dataType == FLOAT_CELLS;
    // For two 3 by 4 matrices of floats the header declares 24 cells, or 96 bytes. A data file of
    // 100 bytes leaves remaining_ at 4 and gives the notice; one of 96 leaves 0 and stays quiet.
    // An unknown length of -1 gives no notice either.
    if (cells && remaining_ > 0) {
        const long long declared =
            static_cast<long long>(source.rowCount) * source.columnCount * std::max<long long>(source.matrixCount, 0);
        kvr::notice(shownName(source_) + ": " + countText(remaining_) + (remaining_ == 1 ? " byte" : " bytes") +
                    " past the " + countText(declared) + (declared == 1 ? " cell" : " cells") +
                    " its header declares " + (remaining_ == 1 ? "is" : "are") + " not read");
    }
}

template <class G>
template <int Width, class Decode>
void CGraphParserUcinet<G>::readCells(std::istream& in, const Header& source, G& graph, Decode decode)
{
    using Store = typename G::Store;
    using Edge = typename G::EdgeType;
    // Shared by the three cell types: Width is the bytes in a cell, and decode fills in the number
    // and returns whether the cell is an edge. The checks run from cheap to costly, and the matrix
    // is given its size only after all of them have passed.
    const int rows = source.rowCount;
    const int cols = source.columnCount;
    if (rows < 0 || cols < 0) throw kvr_exception(headerError(source_, "a dimension size is negative"));
    // Widened before multiplying: 32767 by 32767 floats take 4,294,705,156 bytes, more than a
    // 32-bit int holds.
    const long long bytes = static_cast<long long>(rows) * cols * Width;
    if (remaining_ >= 0 && bytes > remaining_)
        throw kvr_exception("Invalid UCINET data file " + shownName(source_) +
                            ": it ends before the last cell.");
    kvr::graphparse::checkReadAllocation(StoreBytes<Store>::of(rows, cols),
                                         "A matrix of " + countText(rows) + " rows and " + countText(cols) +
                                             " columns in the UCINET file " + source_);

    Store& matrix = graph;
    Cells<Store>::reset(matrix, rows, cols);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(cols) * Width);
    for (int r = 0; r < rows; ++r) {
        // One row is read at a time, so the extra memory is a single row. With no columns there is
        // nothing to read and the buffer has no storage to point to.
        if (!buffer.empty()) readBytes(in, reinterpret_cast<char*>(buffer.data()), buffer.size(), "data");
        for (int c = 0; c < cols; ++c) {
            double value = 0;
            // Only edges are stored; any other cell stays as reset left it, so a sparse matrix
            // gets no entries for zeros.
            if (decode(&buffer[static_cast<std::size_t>(c) * Width], value))
                Cells<Store>::put(matrix, r, c, EdgeFromNumber<Edge>::of(value));
        }
    }
    // Lets the next matrix of the stack be tested against what is really left. An unknown length
    // has to stay at -1.
    if (remaining_ >= 0) remaining_ -= bytes;
}

template <class G>
void CGraphParserUcinet<G>::readByteData(std::istream& in, const Header& source, G& graph)
{
    readCells<1>(in, source, graph, [](const unsigned char* cell, double& value) {
        // Byte cells are signed: FF is an edge of -1, not 255. A zero byte means no edge.
        const int v = static_cast<signed char>(cell[0]);
        value = v;
        return v != 0;
    });
}

template <class G>
void CGraphParserUcinet<G>::readShortData(std::istream& in, const Header& source, G& graph)
{
    readCells<2>(in, source, graph, [](const unsigned char* cell, double& value) {
        // Low byte first: 2C 01 gives 300. Only a cell with both bytes zero is no edge.
        const unsigned v = static_cast<unsigned>(cell[0]) | (static_cast<unsigned>(cell[1]) << 8);
        value = v;
        return v != 0;
    });
}

template <class G>
void CGraphParserUcinet<G>::readFloatData(std::istream& in, const Header& source, G& graph)
{
    readCells<4>(in, source, graph, [](const unsigned char* cell, double& value) {
        // The upper bound works on one side only, so large negative values remain edges. Negative
        // zero compares equal to 0.0 and is dropped as well.
        value = getFloat(cell);
        // 0, NaN and values above 1e37 (missing-value marks) are no edges.
        return value != 0.0 && !std::isnan(value) && !(value > 1e37);
    });
}

// ---- writing -------------------------------------------------------------------

template <class G>
void CGraphParserUcinet<G>::checkHeader(const Header& source) const
{
    // Two or three dimensions are all that writeHeader can put out, although the reader accepts
    // more.
    if (source.dimensionCount < 2 || source.dimensionCount > 3)
        throw kvr_exception("Cannot write a UCINET header of " + countText(source.dimensionCount) + " dimensions.");
    if (source.rowCount < 0 || source.columnCount < 0 || source.matrixCount < 0)
        throw kvr_exception("Cannot write a UCINET header with a negative size.");
    if (source.title.size() > MAX_TITLE)
        throw kvr_exception("Cannot write a UCINET title of more than 127 bytes.");
    // An empty list is fine at any size and means that the dimension has no labels. Otherwise the
    // number must match exactly: the file does not store it, and the reader would take a missing
    // label's bytes from whatever follows.
    auto checkLabels = [](const std::vector<std::string>& labels, int count, const char* message) {
        if (!labels.empty() && labels.size() != static_cast<std::size_t>(count)) throw kvr_exception(message);
        for (const std::string& label : labels)
            if (label.size() > MAX_LABEL)
                throw kvr_exception("Cannot write a UCINET label of more than 1023 bytes: " + label.substr(0, 40) +
                                    "...");
    };
    checkLabels(source.columnLabels, source.columnCount, "Incorrect number of column labels.");
    checkLabels(source.rowLabels, source.rowCount, "Incorrect number of row labels.");
    // With two dimensions the matrix labels are never written, so they are not checked.
    if (source.dimensionCount > 2)
        checkLabels(source.matrixLabels, source.matrixCount, "Incorrect number of matrix labels.");
}

// The data file has no row or column marks, so a graph of another size would shift every cell and
// every matrix after it.
template <class G>
void CGraphParserUcinet<G>::checkGraph(const G& graph, const Header& source) const
{
    if (graph.rows() != source.rowCount || graph.cols() != source.columnCount)
        throw kvr_exception("Cannot write the graph " + graph.id.toString() + " into a UCINET file of " +
                            countText(source.rowCount) + " rows and " + countText(source.columnCount) +
                            " columns: it has " + countText(graph.rows()) + " rows and " +
                            countText(graph.cols()) + " columns.");
}

template <class G>
void CGraphParserUcinet<G>::write(const std::string& name, const G& graph) const
{
    // Uses the default header for the graph: float cells, no title and no labels. Its constructor
    // throws if the graph is too large for the format.
    write(name, graph, Header(graph));
}

template <class G>
void CGraphParserUcinet<G>::write(const std::string& name, const G& graph, const Header& source) const
{
    writeStack(name, source, std::vector<const G*>(1, &graph));
}

template <class G>
void CGraphParserUcinet<G>::writeStack(const std::string& name, const Header& source,
                                       const std::vector<const G*>& stack) const
{
    // All checks run before a file is created. checkHeader goes first because it refuses a
    // negative matrixCount, which the cast below would turn into a huge number.
    checkHeader(source);
    // With two dimensions matrixCount is ignored, and exactly one graph is expected.
    const std::size_t expected = source.dimensionCount > 2 ? static_cast<std::size_t>(source.matrixCount) : 1;
    if (stack.size() != expected)
        throw kvr_exception("Cannot write " + countText(static_cast<long long>(stack.size())) +
                            " graphs into a UCINET file that declares " + countText(static_cast<long long>(expected)) +
                            " matrices.");
    for (const G* graph : stack) checkGraph(*graph, source);

    const std::string base = filenameBase(name);
    kvr::io_support::PendingFile headerFile(headerName(base), true);
    kvr::io_support::PendingFile dataFile(dataName(base), true);
    writeHeader(headerFile.stream(), source);
    for (const G* graph : stack) writeData(dataFile.stream(), *graph, source);
    // Both files are written and closed before either is committed, so an exception during writing
    // leaves neither of them committed.
    headerFile.close();
    dataFile.close();
    dataFile.commit();
    headerFile.commit();
}

// Writes the header and an empty data file, which writeMore then extends. The data file is created
// here so that the cells are appended to an empty file and not to those of an earlier network.
template <class G>
void CGraphParserUcinet<G>::writeHeader(const std::string& name, const Header& source) const
{
    checkHeader(source);
    const std::string base = filenameBase(name);
    kvr::io_support::PendingFile headerFile(headerName(base), true);
    kvr::io_support::PendingFile dataFile(dataName(base), true);
    writeHeader(headerFile.stream(), source);
    headerFile.close();
    dataFile.close();
    dataFile.commit();
    headerFile.commit();
}

template <class G>
void CGraphParserUcinet<G>::writeString(std::ostream& out, const std::string& text) const
{
    if (text.size() > MAX_TITLE) throw kvr_exception("Cannot write a UCINET title of more than 127 bytes.");
    // The length byte comes first and no zero byte ends the text. "DATE:" goes out as 05 and its
    // five characters, the marker that readHeader looks for.
    out.put(static_cast<char>(text.size()));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

template <class G>
void CGraphParserUcinet<G>::writeLabel(std::ostream& out, const std::string& text) const
{
    if (text.size() > MAX_LABEL)
        throw kvr_exception("Cannot write a UCINET label of more than 1023 bytes: " + text.substr(0, 40) + "...");
    // This 16-bit length is the layout readLabel expects from version 2 on, the version
    // writeHeader stores.
    putShort(out, static_cast<std::int64_t>(text.size()));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Puts out the dated form with version 2, whatever source.version says, since writeLabel knows
// only that label layout. A header read from an undated file is thus written as a dated one. The
// order of the fields must stay in step with readHeader.
template <class G>
void CGraphParserUcinet<G>::writeHeader(std::ostream& out, const Header& source) const
{
    writeString(out, "DATE:");
    for (std::int16_t word : source.date) putShort(out, word);
    putShort(out, 2);
    out.put(static_cast<char>(source.dataType & 0xFF));
    putShort(out, source.dimensionCount);
    putShort(out, source.columnCount);
    putShort(out, source.rowCount);
    const bool stack = source.dimensionCount >= 3;
    if (stack) putShort(out, source.matrixCount);
    writeString(out, source.title);
    // The flags follow from the label lists themselves; hasColumnLabels and its companions are not
    // consulted. A caller who adds labels need not set them.
    out.put(source.columnLabels.empty() ? 0 : 1);
    out.put(source.rowLabels.empty() ? 0 : 1);
    if (stack) out.put(source.matrixLabels.empty() ? 0 : 1);
    for (const std::string& label : source.columnLabels) writeLabel(out, label);
    for (const std::string& label : source.rowLabels) writeLabel(out, label);
    if (stack)
        for (const std::string& label : source.matrixLabels) writeLabel(out, label);
    // One test at the end is enough, because a stream that has failed stays failed through the
    // later writes.
    if (!out) throw kvr_exception("Could not write the stream.");
}

namespace {

// Every cell of the graph, row by row: `cell(target, number)` encodes an
// edge's value into its Width bytes; cells without an edge stay zero.
template <int Width, class G, class Encode>
void writeCells(std::ostream& out, const G& graph, Encode cell)
{
    using Store = typename G::Store;
    const Store& matrix = graph;
    const int rows = matrix.rows();
    const int cols = matrix.cols();
    std::vector<unsigned char> buffer(static_cast<std::size_t>(cols) * Width);
    for (int r = 0; r < rows; ++r) {
        // The buffer is reused, and only cells with edges are written into it; without the reset,
        // the edges of the row above would show up again in this one.
        std::fill(buffer.begin(), buffer.end(), 0);
        Cells<Store>::forEachEdge(matrix, r, [&](int c, const auto& value) {
            cell(&buffer[static_cast<std::size_t>(c) * Width], kvr::graph_cells::toNumber(value));
        });
        out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    }
    if (!out) throw kvr_exception("Could not write the stream.");
}

}  // namespace

template <class G>
void CGraphParserUcinet<G>::writeByteData(std::ostream& out, const G& graph) const
{
    writeCells<1>(out, graph, [](unsigned char* target, double number) {
        // Keeps the low 8 bits: -1 becomes FF, which readByteData turns back into -1, while 300
        // becomes 2C, or 44.
        target[0] = static_cast<unsigned char>(static_cast<std::uint64_t>(kvr::graph_cells::truncateToInt64(number)) & 0xFF);
    });
}

template <class G>
void CGraphParserUcinet<G>::writeShortData(std::ostream& out, const G& graph) const
{
    writeCells<2>(out, graph, [](unsigned char* target, double number) {
        // The unsigned type makes the shift and masks well defined for negative numbers too. The
        // low byte goes first, as readShortData expects.
        const std::uint64_t v = static_cast<std::uint64_t>(kvr::graph_cells::truncateToInt64(number));
        target[0] = static_cast<unsigned char>(v & 0xFF);
        target[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    });
}

template <class G>
void CGraphParserUcinet<G>::writeFloatData(std::ostream& out, const G& graph) const
{
    writeCells<4>(out, graph,
                  [](unsigned char* target, double number) { putFloat(target, kvr::io_support::narrowToFloat(number)); });
}

// The header picks the encoding, so all graphs of a stack share it. A 10 by 10 graph takes 100,
// 200 or 400 bytes, depending on the type.
template <class G>
void CGraphParserUcinet<G>::writeData(std::ostream& out, const G& graph, const Header& source) const
{
    switch (source.dataType) {
        case BYTE_CELLS:
            writeByteData(out, graph);
            break;
        case SHORT_CELLS:
            writeShortData(out, graph);
            break;
        case FLOAT_CELLS:
            writeFloatData(out, graph);
            break;
        default:
            break;
    }
}

// Adds one matrix behind those already in the data file and does not touch the header. The caller
// has to use the header the file was begun with and make one call for each declared matrix; only
// the graph's rows and columns are checked here.
template <class G>
void CGraphParserUcinet<G>::writeMore(const std::string& name, const G& graph, const Header& source) const
{
    checkGraph(graph, source);
    const std::string file = dataName(filenameBase(name));
    // Append mode keeps the earlier matrices, and binary mode keeps cell bytes that look like line
    // ends from being translated on Windows.
    std::ofstream out(file, std::ios_base::out | std::ios_base::app | std::ios_base::binary);
    if (!out) throw kvr::io::cannotOpenForWriting(file);
    writeData(out, graph, source);
    // Closing flushes the buffer, so a full disk may show up only here; the test has to come after
    // it.
    out.close();
    if (out.fail()) throw kvr_exception("Could not write the file: " + file);
}

using UnionEdgeData = kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;

// The member templates are defined in this source file, so they are generated only for the graph
// types listed here. Using the parser with another type needs a line of its own, or the program
// will not link.
template class CGraphParserUcinet<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template class CGraphParserUcinet<CSparseGraphT<double, double, SparseMatrixT<double> > >;
template class CGraphParserUcinet<CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > >;
template class CGraphParserUcinet<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >;
template class CGraphParserUcinet<CSparseGraphT<bool, float, SparseMatrixT<bool> > >;
template class CGraphParserUcinet<CSparseGraphT<bool, float, SparseMatrixT<float> > >;
template class CGraphParserUcinet<CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> > >;
template class CGraphParserUcinet<CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > > >;
template class CGraphParserUcinet<CDenseGraphT<float, float> >;
template class CGraphParserUcinet<CDenseGraphT<double, double> >;
template class CGraphParserUcinet<CDenseGraphT<bool, float> >;
template class CGraphParserUcinet<CDenseGraphT<unsigned int, unsigned int> >;
template class CGraphParserUcinet<CDenseGraphT<int, int> >;
template class CGraphParserUcinet<CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >;
