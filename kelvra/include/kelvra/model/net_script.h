#pragma once
// The description of how one meta-network is built from files: a network
// id and either one file holding the whole meta-network or one file per
// graph. Script readers fill it; the meta-network builds itself from it and
// saves itself by it.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "kelvra/file_types.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/matrix_properties.h"

class NetScript {
public:
    // One input (or output) file and how its matrices are to be read.
    class Source {
    public:
        std::string fileName;
        kvr::EFileType fileType = kvr::TEXT;
        // symmetric, diagonal, binary, sparse: no, yes, no, yes.
        matrix::Properties properties{false, true, false, true};
        std::map<std::string, std::string> parameters;
    };

    using GraphSources = std::map<kvr::GraphID, Source>;

    // What saving a network by a script wrote: its meta-network file (false
    // also when the script names none), and its per-graph entries.
    struct Saved {
        bool metaSourceWritten = false;
        std::size_t graphsWritten = 0;
        std::vector<kvr::GraphID> unwrittenGraphs;  // entries that wrote nothing, in graph-id order

        bool wroteAny() const { return metaSourceWritten || graphsWritten > 0; }
    };

    std::string id;
    std::string date;             // given to the built network; script readers leave it empty
    bool hasMetaSource = false;   // the whole meta-network comes from metaSource
    Source metaSource;
    GraphSources graphSources;    // one entry per graph read from its own file

    // Erases the graph source of that id; returns the position after it, or
    // the end when there is none.
    GraphSources::iterator removeGraph(const kvr::GraphID& graphId)
    {
        const auto it = graphSources.find(graphId);
        if (it == graphSources.end()) return graphSources.end();
        return graphSources.erase(it);
    }
};
