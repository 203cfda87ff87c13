// crosstown-promo-server: a development promotion server on this machine only.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <unistd.h>

#include "tools/promo-server/promo_server.h"

namespace {
// Gives 32 digits. 16 divides the device's range evenly, so no digit is favoured.
std::string RandomHex() {
    std::random_device device;
    static const char d[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) out += d[device() % 16];
    return out;
}

// An unset variable reads as empty, since a std::string must not be built from null.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// This is the type that the language lets a signal handler write to.
volatile std::sig_atomic_t stopRequested = 0;
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"A development promotion and house-ad server on 127.0.0.1."};
    promo::ServerOptions options;
    options.port = 8090;
    options.housePort = 8091;
    std::string dir;
    cli.add_option("--port", options.port, "TLS port of the promotion protocol (0: a free one)");
    cli.add_option("--house-port", options.housePort,
                   "Plain HTTP port of the house-ad protocol (0: a free one)");
    cli.add_option("--dir", dir, "Folder for the certificate and clips (default: a new temporary folder)");
    // For --help or a bad option this macro returns from main with the exit code.
    CLI11_PARSE(cli, argc, argv);

    // The signing secret comes from the same settings the game reads; fresh ones are made when unset.
    options.secretId = Env("CROSSTOWN_PROMO_SECRET_ID");
    options.appKey = Env("CROSSTOWN_PROMO_APP_KEY");
    // Id and key are replaced together: if only one is set, it is discarded and both are made
    // anew.
    bool madeKeys = options.secretId.empty() || options.appKey.empty();
    if (madeKeys) {
        options.secretId = RandomHex();
        options.appKey = RandomHex();
    }
    // Noted before dir is filled in, so that only a folder made here is deleted at the end.
    bool ownFolder = dir.empty();
    if (dir.empty()) {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string and not
        // the path itself.
        std::string templ = (std::filesystem::temp_directory_path() / "crosstown-promo-XXXXXX").string();
        if (!mkdtemp(templ.data())) {
            std::fprintf(stderr, "crosstown-promo-server: no temporary folder\n");
            return 1;
        }
        dir = templ;
    }
    options.workDir = dir;
    promo::PromoServer server(options);
    std::string error;
    // Once Start succeeds, port() and housePort() give the ports really bound, also where 0 was
    // asked for.
    if (!server.Start(error)) {
        std::fprintf(stderr, "crosstown-promo-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("Serving promotion on https://127.0.0.1:%d and house ads on http://127.0.0.1:%d\n",
                server.port(), server.housePort());
    std::printf(
        "Start the game with:\n  CROSSTOWN_PROMO_HOST=127.0.0.1 CROSSTOWN_PROMO_PORT=%d "
        "CROSSTOWN_HOUSEAD_HOST=127.0.0.1:%d CROSSTOWN_CA_FILE=%s",
        server.port(), server.housePort(), server.caFile().c_str());
    // Keys that came from the environment are not printed; new ones must be, or the game could not
    // sign its requests.
    if (madeKeys)
        std::printf(" CROSSTOWN_PROMO_SECRET_ID=%s CROSSTOWN_PROMO_APP_KEY=%s", options.secretId.c_str(),
                    options.appKey.c_str());
    std::printf("\n");
    // Output to a pipe is buffered, and the process is about to sleep, so a script waiting for
    // these lines would not see them without the flush.
    std::fflush(stdout);
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    while (!stopRequested) pause();
    // Ends both server threads before the folder is removed.
    server.Stop();
    if (ownFolder) {
        // With an error code, a failed removal does not throw and the exit status stays 0.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return 0;
}
