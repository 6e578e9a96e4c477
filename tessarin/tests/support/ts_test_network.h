// A text with its network built, for the writer tests: entries of chosen
// texts, node classes and marks, the network builder over them and the
// concept statistics the writers read, in an output scene.
#ifndef TESSARIN_TESTS_TS_TEST_NETWORK_H
#define TESSARIN_TESTS_TS_TEST_NETWORK_H

#include <memory>
#include <string>
#include <vector>

#include "tessarin/output/ts_concept_stats.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/network/ts_net_builder.h"
#include "tessarin/output/ts_net_parser.h"
#include "tessarin/inputs/ts_origin.h"
#include "tessarin/language/ts_text_entry.h"
#include "ts_test_output.h"

namespace halvorn {
namespace test {

class NetworkScene : public OutputScene {
public:
    explicit NetworkScene(const std::string& root = "a.txt", TS_FileType::TS_FileType_e type = TS_FileType::TEXT)
        : OutputScene(root, type), _width(TS_NetParser::_width), _search(TS_NetParser::_search_type) {
        TS_NetParser::_search_type = TS_NetParser::WORD_SEARCH;
    }
    ~NetworkScene() {
        TS_NetParser::_width = _width;
        TS_NetParser::_search_type = _search;
    }

    // One entry of the text; `entryFlags` are entry marks, `elementFlags` element marks.
    TS_TextEntry* Add(const std::string& text, TS_Ontology::Ontology_e type = TS_Ontology::KNOWLEDGE,
                      std::uint32_t entryFlags = 0, std::uint32_t elementFlags = 0) {
        _elements.push_back(std::make_unique<TS_EntryElement>(TS_UString(text)));
        _elements.back()->SetFlag(elementFlags);
        _entries.push_back(std::make_unique<TS_TextEntry>(*_elements.back(), TS_Ontology(type)));
        _entries.back()->SetFlag(entryFlags);
        entries.push_back(_entries.back().get());
        return entries.back();
    }
    // A named origin of the text (owned by the engine), holding `members`.
    TS_Origin* AddOrigin(const std::string& name, TS_Ontology::Ontology_e type,
                         const std::vector<TS_TextEntry*>& members, const std::string& typeText = "document index") {
        auto* origin = new TS_Origin(TS_UString(name), TS_Ontology(type), TS_UString(typeText));
        origin->_entries = members;
        engine._origins.push_back(origin);
        return origin;
    }

    // Builds the network with window `width` and counts the concepts.
    void Build(unsigned width = 2) {
        TS_NetParser::_width = width;
        builder.BuildNetworks(engine, entries);
        delete engine._concept_stats;
        engine._concept_stats = new TS_ConceptStats();
        engine._concept_stats->Initialize(engine, entries, true, true);
    }

    std::vector<TS_TextEntry*> entries;
    TS_NetBuilder builder;

private:
    std::uint32_t _width;
    TS_NetParser::TS_SearchType_e _search;
    std::vector<std::unique_ptr<TS_EntryElement>> _elements;
    std::vector<std::unique_ptr<TS_TextEntry>> _entries;
};

}  // namespace test
}  // namespace halvorn

#endif
