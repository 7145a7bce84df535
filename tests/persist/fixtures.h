#pragma once

#include <string>
#include <vector>

namespace tintwell::persist {

/// The texts of the settings files that the profile tests read and write, odd ones included.
std::vector<std::string> settingsFileFixtures();

} // namespace tintwell::persist
