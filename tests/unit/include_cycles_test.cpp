// No include circle in the library: every header and its source file are
// one part (their name without the extension), a part depends on each part
// whose header it includes, and no part may reach itself that way. Read
// from the source tree, so that a circle fails here before it tangles the
// layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Graph = std::map<std::string, std::set<std::string>>;

// Part -> the parts whose headers its files include (headers of the library only).
Graph read_includes(const fs::path& root) {
    std::set<std::string> headers;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().extension() == ".h") headers.insert(e.path().stem().string());
    Graph graph;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string part = e.path().stem().string();
        graph[part];
        std::ifstream in(e.path());
        for (std::string line; std::getline(in, line);) {
            const std::string directive = "#include \"";
            if (line.rfind(directive, 0) != 0) continue;
            const std::size_t end = line.find('"', directive.size());
            if (end == std::string::npos) continue;
            const std::string stem = fs::path(line.substr(directive.size(), end - directive.size())).stem().string();
            if (stem != part && headers.count(stem) != 0) graph[part].insert(stem);
        }
    }
    return graph;
}

// A circle through the graph as "a -> b -> a", or "" when there is none.
std::string find_circle(const Graph& graph) {
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::string circle;
    const auto visit = [&](const auto& self, const std::string& part) -> bool {
        state[part] = 1;
        path.push_back(part);
        for (const std::string& next : graph.at(part)) {
            if (state[next] == 1) {
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) circle += *it + " -> ";
                circle += next;
                return true;
            }
            if (state[next] == 0 && graph.count(next) != 0 && self(self, next)) return true;
        }
        path.pop_back();
        state[part] = 2;
        return false;
    };
    for (const auto& [part, deps] : graph)
        if (state[part] == 0 && visit(visit, part)) return circle;
    return "";
}

TEST(IncludeCycles, NoneInTheLibrary) {
    const Graph graph = read_includes(GUIDE_SCREENKIT_DIR);
    ASSERT_GT(graph.size(), 40U) << "the library's files were read";
    EXPECT_EQ(find_circle(graph), "");
}

// The check itself: a circle of three parts is found, a chain is not.
TEST(IncludeCycles, FindsACircle) {
    EXPECT_EQ(find_circle(Graph{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}), "a -> b -> c -> a");
    EXPECT_EQ(find_circle(Graph{{"a", {"b"}}, {"b", {"c"}}, {"c", {}}}), "");
}

}  // namespace
