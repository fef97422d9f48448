#include "platform/base/text_file.h"

#include <fstream>
#include <sstream>

namespace engine {

bool readTextFile(const std::filesystem::path& path, std::string& out, std::string* whyNot) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (whyNot)
            *whyNot = "no such file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (whyNot)
            *whyNot = "cannot be opened";
        return false;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        if (whyNot)
            *whyNot = "read failed";
        return false;
    }
    out = buf.str();
    return true;
}

}  // namespace engine
