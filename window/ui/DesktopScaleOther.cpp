// Where the platform scales windows itself there is no desktop scale of ours to apply.
#include "DesktopScale.h"

namespace kostibal::ui {

int QueryDesktopScale(std::string& warning) {
    warning.clear();
    return 1;
}

}  // namespace kostibal::ui
