// The meta-network's single-graph files and network scripts: one graph
// saved to or added from a file, and networks built or saved by a script.

#include <string>
#include <vector>

#include "kelvra/io/netparse.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/net_script.h"
#include "kelvra/model/network.h"
#include "kelvra/model/self_loops.h"
#include "kelvra/string_utils.h"

namespace {

// The "file" property of the graphs a reader added: `first` and every
// graph after it.
template <class Iterator>
void tagFile(Iterator first, Iterator last, const std::string& file)
{
    for (; first != last; ++first) first->properties.add(kvr::string_lowercase("file"), CData(file));
}

// VNA is a format networks are saved in, never read; the engine's own
// "Invalid file type." / "Unknown file type." says only that the type is
// wrong, so the script's reader learns why and which file.
void explainVna(kvr_exception& e, kvr::EFileType type, const std::string& file)
{
    if (type == kvr::VNA) e += "VNA files can be written but not read: " + file;
}

// A graph entry that adds no graph (a DL or UCINET file without data, a
// DyNetML file without the graph) would leave a network without it, which
// the run would measure and save as if nothing were missing. Only when the
// graphs are read at all: a load of the nodes alone expects none.
template <class Network, class Iterator>
void requireGraph(const Network& network, Iterator added, const std::string& file, const kvr::GraphID& id)
{
    if (added == network.graphs.end() && network.loadOptions.loadGraphs)
        throw kvr_exception(file + " holds no graph " + id.toString());
}

}  // namespace

template <class G>
CNetworkT<G>::CNetworkT(const NetScript& script) : CNetworkT()
{
    try {
        create(script);
    } catch (kvr_exception& e) {
        e += "Could not create the network from the NetScript";
        throw;
    }
}

template <class G>
bool CNetworkT<G>::save(const kvr::GraphID& id, const std::string& file, kvr::EFileType type) const
{
    switch (type) {
        case kvr::CSV: {
            // Writing uses the comma whatever the text options say.
            CNetParserT<CNetworkT> writer;
            writer.delimiter = ',';
            return writer.write(*this, id, file);
        }
        case kvr::DL:
            return CNetParserDL<CNetworkT>().write(*this, id, file);
        case kvr::UCINET:
            return CNetParserUcinet<CNetworkT>().write(*this, id, file);
        case kvr::DYNETML: {
            const GraphsConstIterator graph = getGraph(id, false);
            if (graph == graphs.end()) return false;
            CNetworkT single;
            const NodeSetsConstIterator source = getNodeSet(graph->id.type.source, true);
            const NodeSetsConstIterator target = getNodeSet(graph->id.type.target, true);
            single.addNodeSet(*source);
            if (kvr::util::compareNoCase(source->id.id, target->id.id) != 0) single.addNodeSet(*target);
            single.template addGraph<G>(graph->id, *graph);
            single.save(file, kvr::DYNETML);
            return true;
        }
        default: {
            const GraphsConstIterator graph = getGraph(id, false);
            if (graph == graphs.end()) return false;
            graph->save(file, type);
            return true;
        }
    }
}

template <class G>
typename CNetworkT<G>::GraphsIterator CNetworkT<G>::addGraph(const kvr::GraphID& id, const std::string& file,
                                                             kvr::EFileType type)
{
    // Memory that runs out while the file is read names the file.
    return kvr::graphparse::readingFile(file, [&] {
        GraphsIterator added = graphs.end();
        switch (type) {
            case kvr::CSV: {
                CNetParserT<CNetworkT> reader;
                reader.delimiter = ',';
                reader.verbose = textOptions.debug;
                reader.rowLabelMode = textOptions.rowLabels;
                reader.columnLabelMode = textOptions.columnLabels;
                added = reader.read(*this, id, file);
                break;
            }
            case kvr::DL:
                added = CNetParserDL<CNetworkT>().read(*this, id, file);
                break;
            case kvr::UCINET:
                added = CNetParserUcinet<CNetworkT>().read(*this, id, file);
                break;
            case kvr::DYNETML: {
                CNetworkT read;
                loadDynetml(file, read);
                added = addGraph(read, id);
                break;
            }
            case kvr::PAJEK:
                added = CNetParserPajek<CNetworkT>().read(*this, id, file);
                break;
            default: {
                G graph(id, 0, 0);
                graph.load(file, type);
                try {
                    added = addGraph<G>(graph.id, graph);
                } catch (kvr_exception& e) {
                    // A size refused against a node set: the file it comes from.
                    e += file;
                    throw;
                }
                break;
            }
        }
        tagFile(added, graphs.end(), file);
        return added;
    });
}

template <class G>
void CNetworkT<G>::create(const NetScript& script)
{
    // Entries are taken out of a copy as they are served.
    NetScript remaining(script);
    clear();
    if (remaining.hasMetaSource) {
        const NetScript::Source& source = remaining.metaSource;
        if (source.fileType == kvr::DYNETML) {
            kvr::graphparse::readingFile(source.fileName, [&] { loadDynetml(source.fileName, *this); });
        } else {
            try {
                kvr::graphparse::readingFile(source.fileName, [&] { load(source.fileName, source.fileType); });
            } catch (kvr_exception& e) {
                explainVna(e, source.fileType, source.fileName);
                throw;
            }
        }
        for (G& graph : graphs) {
            graph.matrixProperties.binary = source.properties.binary;
            graph.matrixProperties.diagonal = source.properties.diagonal;
            if (graph.unimodal()) graph.matrixProperties.symmetric = source.properties.symmetric;
        }
    } else {
        NetScript::GraphSources& entries = remaining.graphSources;
        while (!entries.empty()) {
            const auto entry = entries.begin();
            if (entry->second.fileType == kvr::DYNETML) {
                // One reading serves every entry that names the same file.
                const std::string fileName = entry->second.fileName;
                CNetworkT read;
                kvr::graphparse::readingFile(fileName, [&] { loadDynetml(fileName, read); });
                properties = std::move(read.properties);
                measures = std::move(read.measures);
                for (auto it = entries.begin(); it != entries.end();) {
                    if (it->second.fileType != kvr::DYNETML || it->second.fileName != fileName) {
                        ++it;
                        continue;
                    }
                    const GraphsIterator added = addGraph(read, it->first);
                    requireGraph(*this, added, fileName, it->first);
                    for (GraphsIterator graph = added; graph != graphs.end(); ++graph) {
                        graph->properties.add(kvr::string_lowercase("file"), CData(fileName));
                        graph->matrixProperties = it->second.properties;
                    }
                    it = entries.erase(it);
                }
            } else {
                GraphsIterator added = graphs.end();
                try {
                    added = addGraph(entry->first, entry->second.fileName, entry->second.fileType);
                    requireGraph(*this, added, entry->second.fileName, entry->first);
                } catch (kvr_exception& e) {
                    explainVna(e, entry->second.fileType, entry->second.fileName);
                    e += "Could not add the graph to the network: " + entry->first.toString();
                    throw;
                }
                if (added != graphs.end()) added->matrixProperties = entry->second.properties;
                entries.erase(entry);
            }
        }
    }
    // The script's flags are set on every graph above; a graph between two
    // node sets keeps its diagonal cells whatever they say.
    for (G& graph : graphs) kvr::model::settleSelfLoopFlag(graph);
    id = remaining.id;
    date = remaining.date;
}

template <class G>
NetScript::Saved CNetworkT<G>::save(const NetScript& script) const
{
    // A file that selects no graph is no error here; the caller learns
    // which, so that a run does not pass it over in silence.
    NetScript::Saved saved;
    if (script.hasMetaSource)
        saved.metaSourceWritten = save(script.metaSource.fileName, script.metaSource.fileType);
    for (const auto& entry : script.graphSources) {
        if (save(entry.first, entry.second.fileName, entry.second.fileType))
            ++saved.graphsWritten;
        else
            saved.unwrittenGraphs.push_back(entry.first);
    }
    return saved;
}

// The float networks, whose readers and writers exist for every format.
#define KVR_NETWORK_FILES(G)                                                                                  \
    template CNetworkT<G>::CNetworkT(const NetScript&);                                                      \
    template bool CNetworkT<G>::save(const kvr::GraphID&, const std::string&, kvr::EFileType) const;         \
    template CNetworkT<G>::GraphsIterator CNetworkT<G>::addGraph(const kvr::GraphID&, const std::string&,    \
                                                                 kvr::EFileType);                            \
    template void CNetworkT<G>::create(const NetScript&);                                                    \
    template NetScript::Saved CNetworkT<G>::save(const NetScript&) const;

using SparseFloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using DenseFloatGraph = CDenseGraphT<float, float>;

KVR_NETWORK_FILES(SparseFloatGraph)
KVR_NETWORK_FILES(DenseFloatGraph)

#undef KVR_NETWORK_FILES
