#include "KelvaraCli.h"

#include "FileTree.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef KELVARA_CLI_PATH
#define KELVARA_CLI_PATH ""
#endif

namespace kv::bench {

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

std::string KelvaraCli::program() {
    return KELVARA_CLI_PATH;
}

KelvaraCli::KelvaraCli() {
    char name[] = "/tmp/kelvara-cli-run-XXXXXX";
    if (::mkdtemp(name)) {
        folder = name;
        config = folder + "/config";
        ::mkdir(config.c_str(), 0700);
    }
}

KelvaraCli::~KelvaraCli() {
    if (!folder.empty())
        removeTree(folder);
}

ProcessResult KelvaraCli::run(const std::vector<std::string>& args) {
    ProcessRequest request;
    request.argv.push_back(program());
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    // Its job logs go there too, removed with it.
    request.env = {{"XDG_CONFIG_HOME", config}, {"XDG_STATE_HOME", folder + "/state"}};
    request.stdoutPath = folder + "/stdout";
    request.stderrPath = folder + "/stderr";
    if (folder.empty()) {
        ProcessResult r;
        r.error = "no temporary folder for kelvara-cli's preferences";
        return r;
    }
    return runProcess(request);
}

std::string KelvaraCli::output() const {
    return readText(folder + "/stdout");
}

std::string KelvaraCli::errors() const {
    return readText(folder + "/stderr");
}

std::string KelvaraCli::describe(const ProcessResult& r) const {
    if (!r.started)
        return "kelvara-cli did not start: " + r.error;
    std::string tail = errors();
    if (tail.size() > 400)
        tail = "..." + tail.substr(tail.size() - 400);
    return "kelvara-cli exited with " + std::to_string(r.status) +
           (tail.empty() ? "" : ": " + tail);
}

} // namespace kv::bench
