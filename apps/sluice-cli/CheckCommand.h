#pragma once
#include <ostream>
#include <string>
#include <vector>

// sluice-cli check [DIR]
int CheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
