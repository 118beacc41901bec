/*
 * Scans the command line for a help or version request and returns the text to print. It uses only
 * the standard library so that no Qt object or display is needed. kUsage holds the whole usage
 * text.
 */
#include "ui/app/terminal_answer.h"

namespace quillfen::ui {
namespace {

const char kUsage[] =
    "Usage: quillfen [FILE...] [/Ini=NAME] [/Auto=1]\n"
    "\n"
    "Turns photographs into JPEG files under a size limit in KB: resized, sharpened,\n"
    "framed and captioned, their EXIF data kept, named by a rule.\n"
    "\n"
    "  FILE...     pictures to put in the list: JPEG, PNG, BMP, TIFF, PSD/PDD, PSP,\n"
    "              HEIC/HEIF/AVIF, WebP, JPEG XL\n"
    "  /Ini=NAME   use the settings file NAME of the program folder, for this run and\n"
    "              later ones\n"
    "  /Auto=1     convert the files with the stored settings and naming rule, then close\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are accepted too.\n"
    "Settings live in $QUILLFEN_HOME when it is set; else beside the program when\n"
    "Quillfen.ini is there and the folder is writable; else in $XDG_CONFIG_HOME/quillfen\n"
    "(~/.config/quillfen). quillfen-cli converts without a window (quillfen-cli --help).\n";

}  // namespace

// Arguments are checked in order and the first match wins. "x --help --version" gives the usage,
// and "--version -h" gives the version line. Only exact matches count, so "--Help" or
// "--version=1" give nothing.
std::optional<std::string> TerminalAnswer(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // QUILLFEN_VERSION is pasted in as a string literal after "quillfen ", with a newline at the
    // end.
    if (arg == "--version") return std::string("quillfen ") + QUILLFEN_VERSION + "\n";
    if (arg == "-h" || arg == "--help") return std::string(kUsage);
  }
  return std::nullopt;
}

}  // namespace quillfen::ui
