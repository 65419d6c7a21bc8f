/*
 * Registers options shared by several verbs, with the check attached, so CLI11 refuses a bad value
 * while it parses the command line.
 */
#include "cli/CommonOptions.h"

#include "cli/NumberCheck.h"
#include "cli/PanelArguments.h"

namespace vl::host::cli {

CLI::Option* addSizeOption(CLI::App* verb, std::string& size, const std::string& help,
                           const std::string& example, std::int32_t maxSide) {
    // Example and maxSide are captured by value because the check outlives this call. With maxSide
    // 800, 801x10 is refused even where parsePanelSize accepts it.
    return verb->add_option("--size", size, help)->check([example, maxSide](const std::string& text) {
        std::optional<PanelSize> parsed = parsePanelSize(text);
        return parsed && parsed->width <= maxSide && parsed->height <= maxSide
                   ? std::string()
                   : "'" + text + "' is not WxH with each side from 1 to " + std::to_string(maxSide) +
                         " pixels, e.g. " + example;
    });
}

CLI::Option* addGainOption(CLI::App* verb, double& gainDb) {
    return verb->add_option("--gain", gainDb, "Gain applied to the input before the module, in dB")
        ->check(numberIn(-120.0, 60.0))
        ->capture_default_str();
}

} // namespace vl::host::cli
