#pragma once
// Inputs that a benchmark and peers_runner both generate, shared so that
// both time the same data.

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/model/attribute.h"
#include "kelvra/model/node_set.h"

// The geospatial input: `places` located places (seed 92, latitude
// -60..70, longitude -180..180) whose coordinates are text attributes with
// all 17 digits, as the report reads them from a file, and `agents` agents
// at one to three places each (agent x location graph "at").
// Fills `network`; `coordinates`, when given, receives each place's
// latitude and longitude texts.
template <class N>
void addGeoBenchInput(N& network, int agents, int places,
                      std::vector<std::pair<std::string, std::string> >* coordinates = nullptr)
{
    const kvr::NodeSetID placesId(kvr::NodeSetType("location"), "location");
    const kvr::NodeSetID peopleId(kvr::NodeSetType("agent"), "agent");
    const auto fullDigits = [](double value) {
        std::ostringstream text;
        text.precision(17);
        text << value;
        return text.str();
    };
    network.id = "places";
    CNodeSet locations(placesId, places);
    std::mt19937 random(92);
    std::uniform_real_distribution<double> latitude(-60.0, 70.0), longitude(-180.0, 180.0);
    for (int i = 0; i < places; ++i) {
        locations.setNodeId(i, "p" + std::to_string(i));
        const double a = latitude(random), b = longitude(random);
        const std::string lat = fullDigits(a), lon = fullDigits(b);
        locations.addNodeAttribute(i, CAttribute("latitude", AttributeType::TEXT, true, CData(lat)));
        locations.addNodeAttribute(i, CAttribute("longitude", AttributeType::TEXT, true, CData(lon)));
        if (coordinates != nullptr) coordinates->emplace_back(lat, lon);
    }
    network.addNodeSet(locations);
    CNodeSet persons(peopleId, agents);
    for (int i = 0; i < agents; ++i) persons.setNodeId(i, "a" + std::to_string(i));
    network.addNodeSet(persons);
    auto at = network.addGraph(kvr::GraphID(peopleId, placesId, "at"), agents, places);
    std::uniform_int_distribution<int> count(1, 3), place(0, places - 1);
    for (int i = 0; i < agents; ++i)
        for (int k = count(random); k > 0; --k) at->setEdge(i, place(random), 1);
}

// The distribution-fitting input: `count` gamma(2, 0.1) draws (seed 2026)
// below 1, sorted.
inline std::vector<float> gammaBenchValues(long count)
{
    std::mt19937 rng(2026);
    std::gamma_distribution<float> gamma(2.0f, 0.1f);
    std::vector<float> values;
    for (long i = 0; i < count; ++i) values.push_back(std::min(gamma(rng), 0.999f));
    std::sort(values.begin(), values.end());
    return values;
}
