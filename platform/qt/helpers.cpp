/*
 * Gives the paths of both helper programs, each by its fixed name, through privateProgramFile.
 */
#include "platform/qt/helpers.h"

#include "platform/qt/program_files.h"

namespace tessaron::qt {

std::string soundHelperPath() { return privateProgramFile(kSoundHelper); }

std::string browserHelperPath() { return privateProgramFile(kBrowserHelper); }

}  // namespace tessaron::qt
