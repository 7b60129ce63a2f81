#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The controls of the test's ALSA control plugin, kept in a text file that the plugin reads
// at every call and the test changes as another program would. One line per element after a
// generation line:
//
//     generation 0
//     int 0 100 0 2 30 80 Master Playback Volume
//     bool 0 1 0 2 1 1 Master Playback Switch
//
// kind, min, max, flags (1 inactive, 2 read-only), count, the values, then the name. A change
// made behind the plugin's back bumps the generation; the plugin then reports every element
// changed.
struct CtlElement {
    static constexpr unsigned Inactive = 1;
    static constexpr unsigned ReadOnly = 2;

    std::string name;
    bool isBool = false;
    long min = 0;
    long max = 100;
    unsigned flags = 0;
    std::vector<long> values;
};

struct CtlState {
    unsigned generation = 0;
    std::vector<CtlElement> elements;

    CtlElement* find(const std::string& name) {
        for (CtlElement& e : elements) {
            if (e.name == name)
                return &e;
        }
        return nullptr;
    }
};

inline bool ReadCtlState(const std::string& path, CtlState& state) {
    std::ifstream in(path);
    std::string word;
    if (!(in >> word >> state.generation) || word != "generation")
        return false;
    state.elements.clear();
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::istringstream fields(line);
        CtlElement e;
        size_t count = 0;
        if (!(fields >> word >> e.min >> e.max >> e.flags >> count))
            return false;
        e.isBool = word == "bool";
        e.values.resize(count);
        for (long& v : e.values) {
            if (!(fields >> v))
                return false;
        }
        fields >> std::ws;
        std::getline(fields, e.name);
        state.elements.push_back(e);
    }
    return true;
}

// Replaces the file whole, so a reader never sees half of it.
inline bool WriteCtlState(const std::string& path, const CtlState& state) {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "generation " << state.generation << '\n';
        for (const CtlElement& e : state.elements) {
            out << (e.isBool ? "bool" : "int") << ' ' << e.min << ' ' << e.max << ' ' << e.flags
                << ' ' << e.values.size();
            for (long v : e.values)
                out << ' ' << v;
            out << ' ' << e.name << '\n';
        }
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}
