// Writes the MPEG audio decoder's table source from the standard's table
// files (plain text, one record a line, '#' comments).
//   mpegtables <tableDir> [outFile]    outFile defaults to src/audio/MpegTables.cpp
// The output is committed; the build never reads the table files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

std::vector<Row> readRecords(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Row row;
        std::string w;
        while (words >> w) row.push_back(w);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

int num(const std::string& s) { return std::stoi(s); }
double real(const std::string& s) { return std::stod(s); }

void require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

std::string fmtDouble(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    std::string s = text;
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return s;
}

std::string fmtFloat(double v) { return fmtDouble(static_cast<float>(v)) + "f"; }

template <typename T, typename F>
std::string list(const std::vector<T>& values, F format, int perLine = 12) {
    std::string out = "{";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i % perLine == 0) out += "\n    ";
        else out += " ";
        out += format(values[i]);
        if (i + 1 < values.size()) out += ",";
    }
    return out + "}";
}

std::string ints(const std::vector<int>& v, int perLine = 16) {
    return list(v, [](int x) { return std::to_string(x); }, perLine);
}

struct Writer {
    std::string text;
    void table(const std::string& declaration, const std::string& body) {
        text += declaration + " = " + body + ";\n\n";
    }
};

// Sampling frequencies and bit rates.
void commonTables(const std::string& dir, Writer& out) {
    std::vector<int> fs(6, 0);
    for (const Row& r : readRecords(dir + "/t_sampling_frequency.txt")) {
        require(r.size() == 3, "t_sampling_frequency: bad row");
        const int id = num(r[0]), sf = num(r[1]);
        require(id >= 0 && id < 2 && sf >= 0 && sf < 3, "t_sampling_frequency: bad index");
        fs[id * 3 + sf] = num(r[2]);
    }
    out.table("const int t_sampling_frequency[2][3]", ints(fs, 3));

    std::vector<int> rates(2 * 3 * 15, 0);
    for (const Row& r : readRecords(dir + "/t_bitrate.txt")) {
        require(r.size() == 17, "t_bitrate: bad row");
        const int id = num(r[0]), layerIndex = num(r[1]);
        require(id >= 0 && id < 2 && layerIndex >= 0 && layerIndex < 3, "t_bitrate: bad index");
        for (int i = 0; i < 15; ++i) rates[(id * 3 + layerIndex) * 15 + i] = num(r[2 + i]);
    }
    out.table("const int16_t t_bitrate[2][3][15]", ints(rates, 15));
}

void layer3Tables(const std::string& dir, Writer& out) {
    std::vector<int> slen1(16), slen2(16);
    for (const Row& r : readRecords(dir + "/t_slen.txt")) {
        require(r.size() == 3 && num(r[0]) >= 0 && num(r[0]) < 16, "t_slen: bad row");
        slen1[num(r[0])] = num(r[1]);
        slen2[num(r[0])] = num(r[2]);
    }
    out.table("const uint8_t t_slen1[16]", ints(slen1));
    out.table("const uint8_t t_slen2[16]", ints(slen2));

    std::vector<int> spooky(72, -1);
    for (const Row& r : readRecords(dir + "/spooky_table.txt")) {
        require(r.size() == 7, "spooky_table: bad row");
        const int i = num(r[0]), rule = num(r[1]), kind = num(r[2]);
        require(i >= 0 && i < 2 && rule >= 0 && rule < 3 && kind >= 0 && kind < 3, "spooky_table: bad index");
        for (int g = 0; g < 4; ++g) spooky[((i * 3 + rule) * 3 + kind) * 4 + g] = num(r[3 + g]);
    }
    require(std::find(spooky.begin(), spooky.end(), -1) == spooky.end(), "spooky_table: missing rows");
    out.table("const uint8_t spooky_table[2][3][3][4]", ints(spooky, 12));

    std::vector<int> pretab(22);
    for (const Row& r : readRecords(dir + "/t_pretab.txt")) {
        require(r.size() == 2 && num(r[0]) >= 0 && num(r[0]) < 22, "t_pretab: bad row");
        pretab[num(r[0])] = num(r[1]);
    }
    out.table("const int t_pretab[22]", ints(pretab, 22));

    for (const char* name : {"t_b8_l", "t_b8_s"}) {
        const bool isLong = std::string(name) == "t_b8_l";
        const int bands = isLong ? 22 : 13;
        std::vector<int> last(2 * 3 * bands, -1);
        for (const Row& r : readRecords(dir + "/" + name + ".txt")) {
            if (r.size() < 4 || r[3] != "last") continue;
            require(static_cast<int>(r.size()) == 4 + bands, std::string(name) + ": bad last row");
            const int id = num(r[0]), sf = num(r[1]);
            for (int b = 0; b < bands; ++b) last[(id * 3 + sf) * bands + b] = num(r[4 + b]);
        }
        require(std::find(last.begin(), last.end(), -1) == last.end(), std::string(name) + ": missing rows");
        out.table(std::string("const int ") + name + "[2][3][" + std::to_string(bands) + "]", ints(last, bands));
    }

    std::vector<int> linbits(32, 0);
    for (const Row& r : readRecords(dir + "/t_linbits.txt")) {
        require(r.size() == 2 && num(r[0]) >= 0 && num(r[0]) < 32, "t_linbits: bad row");
        linbits[num(r[0])] = num(r[1]);
    }
    out.table("const int t_linbits[32]", ints(linbits));

    std::vector<double> csv(8), cav(8);
    for (const Row& r : readRecords(dir + "/alias_reduction_ci.txt")) {
        require(r.size() == 4 && num(r[0]) >= 0 && num(r[0]) < 8, "alias_reduction_ci: bad row");
        const double ci = real(r[1]);
        const int i = num(r[0]);
        csv[i] = 1.0 / std::sqrt(1.0 + ci * ci);
        cav[i] = ci / std::sqrt(1.0 + ci * ci);
        require(std::fabs(csv[i] - real(r[2])) < 1e-9 && std::fabs(cav[i] - real(r[3])) < 1e-9, "alias_reduction_ci: cs/ca mismatch");
    }
    out.table("const float cs[8]", list(csv, fmtFloat, 4));
    out.table("const float ca[8]", list(cav, fmtFloat, 4));
}

struct Code {
    uint32_t word;
    std::string bits;
};

// One table file as sorted code words.
std::vector<uint32_t> huffmanWords(const std::string& path, bool quadruples) {
    std::vector<uint32_t> words;
    for (const Row& r : readRecords(path)) {
        const size_t valueColumns = quadruples ? 4 : 2;
        require(r.size() == valueColumns + 2, path + ": bad row");
        const int hlen = num(r[valueColumns]);
        const std::string& bits = r[valueColumns + 1];
        require(hlen >= 1 && hlen <= 19 && static_cast<int>(bits.size()) == hlen, path + ": bad code length");
        uint32_t code = 0;
        for (char c : bits) {
            require(c == '0' || c == '1', path + ": bad code bit");
            code = (code << 1) | static_cast<uint32_t>(c - '0');
        }
        uint32_t values;
        if (quadruples) {
            values = static_cast<uint32_t>(num(r[0]) * 8 + num(r[1]) * 4 + num(r[2]) * 2 + num(r[3])) << 4;
        } else {
            const int x = num(r[0]), y = num(r[1]);
            require(x >= 0 && x < 16 && y >= 0 && y < 16, path + ": bad value");
            values = static_cast<uint32_t>(x << 4 | y);
        }
        words.push_back((code << (32 - hlen)) | static_cast<uint32_t>(hlen) << 8 | values);
    }
    std::sort(words.begin(), words.end());
    return words;
}

uint32_t leftAlignedCode(uint32_t word) {
    const int len = (word >> 8) & 31;
    return len == 0 ? 0 : word & (0xFFFFFFFFu << (32 - len));
}

void huffmanTables(const std::string& dir, Writer& out) {
    std::vector<std::vector<uint32_t>> words(34);
    for (int t = 0; t < 34; ++t) {
        char name[64];
        if (t == 32) std::snprintf(name, sizeof name, "table_32_count1_A.txt");
        else if (t == 33) std::snprintf(name, sizeof name, "table_33_count1_B.txt");
        else std::snprintf(name, sizeof name, "table_%02d.txt", t);
        words[t] = huffmanWords(dir + "/huffman/" + name, t >= 32);
    }
    // Tables without codes of their own share another's words.
    std::vector<int> owner(34);
    for (int t = 0; t < 34; ++t) owner[t] = t;
    owner[4] = 5;
    owner[14] = 15;
    for (int t = 17; t <= 23; ++t) owner[t] = 16;
    for (int t = 25; t <= 31; ++t) owner[t] = 24;
    for (int t = 0; t < 34; ++t) {
        if (owner[t] != t && !words[t].empty())
            require(words[t] == words[owner[t]], "huffman table " + std::to_string(t) + " differs from its shared codes");
    }
    words[0] = {0u};  // table 0: one empty code, x = y = 0

    std::string pointers = "{", sizes = "{";
    std::vector<int> cue;
    for (int t = 0; t < 34; ++t) {
        const std::vector<uint32_t>& w = words[owner[t]];
        require(!w.empty() && w.size() <= 256, "huffman table " + std::to_string(t) + ": bad size");
        if (owner[t] == t) {
            out.table("const uint32_t words" + std::to_string(t) + "[" + std::to_string(w.size()) + "]",
                      list(w, [](uint32_t v) { char s[16]; std::snprintf(s, sizeof s, "0x%08X", v); return std::string(s); }, 8));
        }
        pointers += (t % 8 == 0 ? "\n    " : " ") + std::string("words") + std::to_string(owner[t]) + (t < 33 ? "," : "");
        sizes += (t % 8 == 0 ? "\n    " : " ") + std::to_string(w.size()) + (t < 33 ? "," : "");
        for (uint32_t k = 0; k < 16; ++k) {
            int last = 0;
            for (size_t i = 0; i < w.size(); ++i)
                if (leftAlignedCode(w[i]) <= (k << 28)) last = static_cast<int>(i);
            cue.push_back(last);
        }
        if (t != 0) require(cue.back() == static_cast<int>(w.size()) - 1, "huffman table " + std::to_string(t) + ": prefix 1111 not the last word");
    }
    out.text += "}  // namespace\n\n";
    out.table("const uint32_t* const tables[34]", pointers + "}");
    out.table("const int tableSizes[34]", sizes + "}");
    out.table("const uint8_t h_cue[34][16]", ints(cue, 16));
}

void synthesisWindow(const std::string& dir, Writer& out) {
    std::vector<double> d;
    for (const Row& r : readRecords(dir + "/synthesis_window_D.txt")) {
        require(r.size() == 1, "synthesis_window_D: bad row");
        // Every coefficient is a whole number of 1/65536; the file rounds it.
        const double exact = std::round(real(r[0]) * 65536.0) / 65536.0;
        require(std::fabs(exact - real(r[0])) < 1e-8, "synthesis_window_D: value off the 1/65536 grid");
        d.push_back(exact);
    }
    require(d.size() == 512, "synthesis_window_D: not 512 values");
    out.table("const float synthesisWindow[512]", list(d, fmtFloat, 6));
}

void layer2Tables(const std::string& dir, Writer& out) {
    const std::vector<std::pair<std::string, int>> allocs = {{"0", 27}, {"1", 30}, {"2", 8}, {"3", 12}, {"MPG2", 30}};
    for (const auto& [suffix, sblimit] : allocs) {
        std::vector<int> nbal(sblimit, -1), classes(sblimit * 16, 0);
        for (const Row& r : readRecords(dir + "/layer2/t_alloc" + suffix + ".txt")) {
            require(r.size() >= 3, "t_alloc" + suffix + ": bad row");
            const int sb = num(r[0]), bits = num(r[1]);
            require(sb >= 0 && sb < sblimit && bits >= 2 && bits <= 4 && static_cast<int>(r.size()) == 2 + (1 << bits),
                    "t_alloc" + suffix + ": bad row");
            nbal[sb] = bits;
            for (int c = 0; c < (1 << bits); ++c) {
                classes[sb * 16 + c] = num(r[2 + c]);
                require(classes[sb * 16 + c] >= 0 && classes[sb * 16 + c] <= 17, "t_alloc" + suffix + ": bad class");
            }
        }
        require(std::find(nbal.begin(), nbal.end(), -1) == nbal.end(), "t_alloc" + suffix + ": missing subbands");
        const std::string n = std::to_string(sblimit);
        out.table("const int t_nbal" + suffix + "[" + n + "]", ints(nbal));
        out.table("const uint8_t t_alloc" + suffix + "[" + n + "][16]", ints(classes));
    }

    std::vector<int> nlevels(18, 0), grouping(18, 0), bpc(18, 0);
    std::vector<double> c(18, 0.0), d(18, 0.0);
    for (const Row& r : readRecords(dir + "/layer2/quantization_classes.txt")) {
        require(r.size() == 10, "quantization_classes: bad row");
        const int q = num(r[0]), steps = num(r[1]), nb = num(r[2]);
        require(q >= 1 && q <= 17, "quantization_classes: bad class");
        const bool grouped = r[3] == "yes";
        nlevels[q] = num(r[8]);
        grouping[q] = num(r[9]);
        bpc[q] = num(r[5]);
        // The printed factors are rounded; these are their exact values.
        c[q] = std::ldexp(1.0, nb) / steps;
        d[q] = grouped ? 0.5 : std::ldexp(1.0, 1 - nb);
        require(std::fabs(c[q] - real(r[6])) < 1e-10 && std::fabs(d[q] - real(r[7])) < 1e-10, "quantization_classes: C/D mismatch");
        require(nlevels[q] == (1 << nb) - 1 && grouping[q] == (grouped ? steps : 0), "quantization_classes: levels mismatch");
    }
    out.table("const int t_nlevels[18]", ints(nlevels, 9));
    out.table("const uint8_t t_grouping[18]", ints(grouping, 9));
    out.table("const int t_bpc[18]", ints(bpc, 9));
    out.table("const double t_c[18]", list(c, fmtDouble, 4));
    out.table("const double t_d[18]", list(d, fmtDouble, 4));

    std::vector<double> sf(64, 0.0);
    for (const Row& r : readRecords(dir + "/layer2/t_scalefactor.txt")) {
        require(r.size() == 2 && num(r[0]) >= 0 && num(r[0]) < 64, "t_scalefactor: bad row");
        const int i = num(r[0]);
        sf[i] = i == 63 ? real(r[1]) : 2.0 * std::pow(2.0, -i / 3.0);
        require(std::fabs(sf[i] - real(r[1])) < 1e-12, "t_scalefactor: value mismatch");
    }
    out.table("const double t_scalefactor[64]", list(sf, fmtDouble, 4));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: mpegtables <tableDir> [outFile]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string outPath = argc == 3 ? argv[2] : "src/audio/MpegTables.cpp";
    Writer out;
    out.text = "// Generated by tools/mpegtables from the standard's table files. Do not edit.\n"
               "#include \"MpegTables.h\"\n\nnamespace MpegTables {\n\n";
    try {
        commonTables(dir, out);
        layer3Tables(dir, out);
        synthesisWindow(dir, out);
        layer2Tables(dir, out);
        out.text += "namespace {\n\n";
        huffmanTables(dir, out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mpegtables: %s\n", e.what());
        return 1;
    }
    out.text += "}  // namespace MpegTables\n";
    std::ofstream file(outPath, std::ios::binary | std::ios::trunc);
    file << out.text;
    if (!file) {
        std::fprintf(stderr, "mpegtables: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
