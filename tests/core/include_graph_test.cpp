// SPDX-License-Identifier: GPL-3.0-or-later
// The folders of src/ and tools/ form a straight line of dependencies: a folder that includes a
// header of another never has that folder include it back, directly or through others. A new
// cycle fails here with the folders and one include of each step named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder → folders it includes, with one include that makes each edge ("file includes header").
struct FolderGraph {
    std::map<std::string, std::map<std::string, std::string>> edges;
};

// The name in `line` when it is an #include "…" (with any blanks around '#'); empty otherwise.
// Read by hand: GCC 12's std::regex warns of itself under the sanitizers' -O1.
std::string quotedInclude(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') return {};
    const std::size_t end = line.find('"', at + 1);
    return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
}

// The header an include names, found as the build finds it: under one of the include roots
// (src/, tools/), else beside the including file; empty for a system or library header.
fs::path resolveInclude(const std::vector<fs::path>& roots, const fs::path& from,
                        const std::string& name) {
    for (const fs::path& root : roots)
        if (fs::exists(root / name)) return root / name;
    if (fs::exists(from.parent_path() / name)) return from.parent_path() / name;
    return {};
}

FolderGraph readFolderGraph(const fs::path& project, const std::vector<std::string>& rootNames) {
    std::vector<fs::path> roots;
    for (const std::string& name : rootNames) roots.push_back(project / name);
    FolderGraph graph;
    for (const fs::path& root : roots) {
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const fs::path& file = entry.path();
            if (!entry.is_regular_file() ||
                (file.extension() != ".h" && file.extension() != ".cpp"))
                continue;
            const std::string folder = fs::relative(file.parent_path(), project).generic_string();
            graph.edges[folder];
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line)) {
                const std::string name = quotedInclude(line);
                if (name.empty()) continue;
                const fs::path header = resolveInclude(roots, file, name);
                if (header.empty()) continue;
                const std::string to = fs::relative(header.parent_path(), project).generic_string();
                if (to == folder) continue;
                graph.edges[folder].emplace(
                    to, fs::relative(file, project).generic_string() + " includes " + name);
            }
        }
    }
    return graph;
}

// One cycle as its folders in order, the first repeated at the end; empty when there is none.
std::vector<std::string> findCycle(const FolderGraph& graph) {
    enum class Mark { None, OnPath, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
        marks[folder] = Mark::OnPath;
        path.push_back(folder);
        const auto found = graph.edges.find(folder);
        if (found != graph.edges.end()) {
            for (const auto& [to, why] : found->second) {
                if (marks[to] == Mark::OnPath) {
                    auto start = std::find(path.begin(), path.end(), to);
                    cycle.assign(start, path.end());
                    cycle.push_back(to);
                    return true;
                }
                if (marks[to] == Mark::None && visit(to)) return true;
            }
        }
        marks[folder] = Mark::Done;
        path.pop_back();
        return false;
    };
    for (const auto& [folder, to] : graph.edges)
        if (marks[folder] == Mark::None && visit(folder)) return cycle;
    return {};
}

std::string describe(const FolderGraph& graph, const std::vector<std::string>& cycle) {
    std::string text;
    for (std::size_t i = 0; i + 1 < cycle.size(); ++i)
        text += cycle[i] + " -> " + cycle[i + 1] + " (" +
                graph.edges.at(cycle[i]).at(cycle[i + 1]) + ")\n";
    return text;
}

// A small tree written for one case, removed after it.
class SourceTree : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("zarvo-include-graph-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name) << text;
    }
    fs::path root_;
};

TEST_F(SourceTree, ACycleThroughThreeFoldersIsFoundAndNamed) {
    write("src/ui/a/a.h", "#include \"ui/b/b.h\"\n");
    write("src/ui/b/b.cpp", "#include \"ui/b/b.h\"\n#include \"ui/c/c.h\"\n");
    write("src/ui/b/b.h", "#include <vector>\n");
    write("src/ui/c/c.h", "");
    write("src/ui/c/c.cpp", "  #  include \"ui/a/a.h\"\n");
    const FolderGraph graph = readFolderGraph(root_, {"src", "tools"});
    const std::vector<std::string> cycle = findCycle(graph);
    ASSERT_EQ(cycle.size(), 4u) << describe(graph, cycle);
    EXPECT_EQ(cycle.front(), cycle.back());
    EXPECT_NE(describe(graph, cycle).find("src/ui/c/c.cpp includes ui/a/a.h"), std::string::npos)
        << describe(graph, cycle);
}

TEST_F(SourceTree, ALineOfFoldersAndSameFolderIncludesAreNoCycle) {
    write("src/image/map.h", "#include \"map_bits.h\"\n");
    write("src/image/map_bits.h", "");
    write("src/ui/widgets/lamp.h", "#include \"image/map.h\"\n");
    write("src/ui/window/panel.h", "");
    write("src/ui/window/panel.cpp", "#include \"ui/widgets/lamp.h\"\n#include \"image/map.h\"\n");
    write("tools/dat/main.cpp", "#include \"dat/render.h\"\n#include \"ui/window/panel.h\"\n");
    write("tools/dat/render.h", "#include \"image/map.h\"\n");
    const FolderGraph graph = readFolderGraph(root_, {"src", "tools"});
    EXPECT_TRUE(findCycle(graph).empty()) << describe(graph, findCycle(graph));
    EXPECT_EQ(graph.edges.at("src/ui/window").size(), 2u);
}

TEST(IncludeGraph, TheProjectsFoldersFormNoCycle) {
    const FolderGraph graph = readFolderGraph(ZARVO_PROJECT_DIR, {"src", "tools"});
    ASSERT_GT(graph.edges.size(), 10u) << "no sources found under " << ZARVO_PROJECT_DIR;
    const std::vector<std::string> cycle = findCycle(graph);
    EXPECT_TRUE(cycle.empty()) << "folders that include each other:\n" << describe(graph, cycle);
}

}  // namespace
