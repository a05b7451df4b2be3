// update <name>: replaces <name> by <name>.newver in the updater's own folder and starts it.
// Standard C++ and POSIX only: every copy of the client carries this program.
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

fs::path ownFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : self.parent_path();
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec)) && !ec;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A downloaded file carries no executable bit; the program must be runnable before it is started.
void makeExecutable(const fs::path& p) {
    std::error_code ec;
    fs::permissions(p, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
}

// Starts the program detached (double fork), so it outlives the updater and is not its child.
void startDetached(const fs::path& program) {
    makeExecutable(program);
    const pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
        setsid();
        if (fork() != 0) _exit(0);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            if (devnull > STDERR_FILENO) close(devnull);
        }
        const std::string path = program.string();
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace

int main(int argc, char** argv) {
    std::string name;
    for (int i = 1; i < argc; ++i)
        name += (i > 1 ? " " : "") + std::string(argv[i]);
    name = trimmed(name);
    if (name.empty() || name.find('/') != std::string::npos) return 0;

    const fs::path folder = ownFolder();
    const fs::path program = folder / name;
    const fs::path newVersion = folder / (name + ".newver");
    std::error_code ec;

    if (!present(newVersion)) {
        if (present(program)) startDetached(program);
        return 0;
    }

    fs::remove(program, ec);
    const auto removeStarted = std::chrono::steady_clock::now();
    while (present(program)) {
        if (secondsSince(removeStarted) > 5.0) return 0; // still held: the new file waits for the next start
        fs::remove(program, ec);
    }

    fs::rename(newVersion, program, ec);
    const auto renameStarted = std::chrono::steady_clock::now();
    while (!present(program)) {
        if (secondsSince(renameStarted) > 2.0) return 0;
    }
    startDetached(program);
    return 0;
}
