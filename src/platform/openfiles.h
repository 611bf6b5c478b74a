#pragma once

#include <filesystem>
#include <optional>

// Whether this process holds `path` open, as the web engine holds a profile's
// databases until it has written and closed them. Empty where the system does
// not say. (A QString goes in as QFileInfo(name).filesystemFilePath().)
std::optional<bool> isOpenInThisProcess(const std::filesystem::path &path);
