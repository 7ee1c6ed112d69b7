#include "apps/sluice-cli/CheckCommand.h"

int CheckCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "not yet\n";
    return 2;
}
