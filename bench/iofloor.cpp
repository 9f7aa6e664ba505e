// The I/O floor of a command of the window benchmark: reads every file of a
// folder and writes given bytes durably (temporary, fdatasync, rename), with
// nothing else. Plain C++, no Qt.
//   mirawen_bench_iofloor FOLDER [SOURCE TARGET]...
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
bool readAll(const std::string& path, std::vector<char>& out) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    out.clear();
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    ::close(fd);
    return n == 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string folder = argv[1];
    DIR* d = ::opendir(folder.c_str());
    if (!d) return 1;
    std::vector<char> bytes;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (!readAll(folder + '/' + e->d_name, bytes)) return 1;
    }
    ::closedir(d);
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!readAll(argv[i], bytes)) return 1;
        const std::string target = argv[i + 1], tmp = target + ".tmp";
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return 1;
        const bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fdatasync(fd) == 0;
        ::close(fd);
        if (!ok || ::rename(tmp.c_str(), target.c_str()) != 0) return 1;
    }
    return 0;
}
