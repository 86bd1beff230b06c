// A built site and its service worker as the tests read and change them: the worker's cache
// name and file list as WebWorker.cmake writes them, the script run again on a copy of the site.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Process.h"

namespace kostibal::e2e {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What sw.js says: its cache's name and its list of files.
struct Worker {
    std::string Cache;
    std::vector<std::string> Files;
};

inline Worker ReadWorker(const fs::path& site) {
    const std::string text = ReadText(site / "sw.js");
    Worker worker;
    std::smatch match;
    if (std::regex_search(text, match, std::regex(R"(const CACHE = '([^']*)';)"))) {
        worker.Cache = match[1];
    }
    if (std::regex_search(text, match, std::regex(R"(const FILES = \[([^\]]*)\];)"))) {
        const std::string list = match[1];
        const std::regex entry(R"('([^']*)',)");
        for (auto i = std::sregex_iterator(list.begin(), list.end(), entry);
             i != std::sregex_iterator(); ++i) {
            worker.Files.push_back((*i)[1]);
        }
    }
    return worker;
}

// Every file under site but the worker, by its path from there, sorted.
inline std::vector<std::string> SiteFiles(const fs::path& site) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(site)) {
        const std::string path = fs::relative(entry.path(), site).generic_string();
        if (entry.is_regular_file() && path != "sw.js") {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Writes site/sw.js anew, as the build does; empty on success, else what went wrong.
inline std::string WriteWorker(const fs::path& site) {
    const CommandResult run =
        RunCommand({KOSTIBAL_CMAKE, "-DSITE=" + site.string(),
                    "-DTEMPLATE=" KOSTIBAL_WORKER_TEMPLATE, "-P", KOSTIBAL_WORKER_SCRIPT},
                   Environment::Inherited(), milliseconds(60000));
    if (run.TimedOut || !run.Exit.Exited || run.Exit.Code != 0) {
        return "the worker's script failed: " + run.Exit.Describe();
    }
    return "";
}

// The site that `make web` built.
inline const fs::path Site{KOSTIBAL_WEB_SITE};

inline void FlipLastByte(const fs::path& file) {
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    io.seekg(-1, std::ios::end);
    const char last = static_cast<char>(io.get());
    io.seekp(-1, std::ios::end);
    io.put(static_cast<char>(last ^ 1));
}

// A copy of the built site in a folder of its own, removed with it.
class SiteCopy {
public:
    SiteCopy() {
        std::string folder = (fs::temp_directory_path() / "kostibal-site-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) {
            throw std::runtime_error("cannot make a folder for a copy of the site");
        }
        path_ = fs::path(folder) / "site";
        fs::copy(Site, path_, fs::copy_options::recursive);
    }
    ~SiteCopy() { fs::remove_all(path_.parent_path()); }
    SiteCopy(const SiteCopy&) = delete;
    SiteCopy& operator=(const SiteCopy&) = delete;

    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace kostibal::e2e
