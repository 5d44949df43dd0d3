// intro-make: an intro of your own, made with one command into every program.
//
//   intro-make --new DIR                 the project's own intro as a definition to start from
//   intro-make DIR|NAME.intro            checks it and prints its budgets
//   intro-make DIR|NAME.intro --out OUT  OUT/INTRO.COM, OUT/intro.exe, OUT/intro.html,
//   OUT/NAME.intro intro-make DIR|NAME.intro --link [BASE]  a share link that carries the whole
//   intro
//
// Exit codes: 0 made (or checked), 1 refused (the message names the file, the
// line and the column, what is wrong and what to write), 2 a bad command line.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/files/output_file_posix.h"
#include "platform/files/partial_files_posix.h"
#include "platform/files/program_name.h"
#include "platform/files/quote.h"
#include "platform/files/read_file.h"
#include "resources/font.h"
#include "resources/intro_block.h"
#include "tools/make/definition.h"
#ifdef INTRO_MAKE_FONTS
#include "tools/font/face_raster.h"
#endif
#include "tools/make/fit.h"
#include "tools/make/players.h"
#include "tools/make/store_budget.h"
#include "tools/start_tool.h"

namespace own_definition {
// One definition file carried inside the program. makeNew joins name to the target folder with a
// slash and writes exactly size bytes, so the contents need no terminating zero.
struct EmbeddedFile {
    const char* name;
    const uint8_t* bytes;
    size_t size;
};
extern const EmbeddedFile files[];
// The array is declared without a length, so this count is what bounds both loops in makeNew; it
// has to change together with the entries.
extern const size_t fileCount;
} // namespace own_definition

namespace {

// The name it was started under (qex-intro-make installed).
std::string program = "intro-make";

// Built at each call and not held as a constant, because main sets program from argv[0] and the
// text must show that name.
std::string usageText() {
    const std::string& n = program;
    return "Usage: " + n + " --new DIR\n" + "  or:  " + n +
           " DIR|NAME.intro [--name NAME] [--players DIR]\n" + "  or:  " + n +
           " DIR|NAME.intro --out OUT [--name NAME] [--players DIR]\n" + "  or:  " + n +
           " DIR|NAME.intro --link [BASE] [--name NAME]\n" + "  or:  " + n +
           " DIR --fit FILE.png [--dither ordered] [--out OUT]\n" + "  or:  " + n +
           " DIR --font-from FILE.ttf|FILE.otf [--out OUT]\n";
}

// Starts with usageText, so a new option has to be added both to the short lines there and to the
// list here. main prints this on standard output with exit code 0; usage prints only the short
// form, on standard error.
std::string helpText() {
    return usageText() +
           "\nYour own QEX intro: your words, picture, palette and font in the fixed show,\n"
           "frame for frame the same on DOS, Windows, Linux and the web. DIR holds\n"
           "messages.txt, scroll.txt, picture.png, palette.txt and font.txt; NAME.intro\n"
           "is an intro packed by --out. Without --out or --link: check the intro and\n"
           "print its budgets.\n\n"
           "  --new DIR           write the project's own intro into DIR (new or empty) to\n"
           "                      start from\n"
           "  --out OUT           write OUT/INTRO.COM, OUT/intro.exe, OUT/intro.html and\n"
           "                      OUT/NAME.intro (OUT is made if missing; nothing is replaced)\n"
           "  --link [BASE]       print a share link that carries the whole intro:\n"
           "                      BASE/intro.html#intro=VERSION.DATA\n"
           "  --name NAME         the intro's name (default: the folder's or the file's)\n"
           "  --fit FILE.png      make any PNG DIR/picture.png: scaled to fit, on black, in\n"
           "                      the picture's palette colours; says what it costs\n"
           "  --dither ordered    with --fit: a 4 x 4 ordered dither\n"
           "  --font-from FILE    draw a TrueType or OpenType face into DIR/font.txt, with\n"
           "                      its name and licence (--out puts them in\n"
           "                      OUT/FONT-LICENSE.txt)\n"
           "  --players DIR       take the players from DIR (default: beside the program)\n"
           "  --help              this text\n"
           "  --version           the version\n";
}

// The most a packed intro may be: far more than any player can hold.
constexpr size_t INTRO_FILE_LIMIT = 1u << 20;

// Returns the exit code so that a caller can print and leave in one statement. load ignores the
// result and returns false instead, which main turns into the same 1.
int refuse(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
    return 1;
}

// For mistakes in the command line itself: exit code 2 with the usage lines after the message,
// where refuse gives 1 and the message alone.
int usage(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), message.c_str(), usageText().c_str());
    return 2;
}

// The length test comes first because s.size() - tail.size() would wrap round for a string shorter
// than its tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Trailing slashes go first, so "intros/mine/" gives "mine" and not an empty name. The size test
// stops the loop before a path made only of slashes is emptied.
std::string baseName(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// stat follows symbolic links, so a link to a folder counts as a folder. Any failure of stat, a
// missing path included, reads as false.
bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat looks at the link itself, so a symbolic link whose target is gone still counts as
// existing. makeNew and out rely on this to refuse such a name instead of writing through it.
bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::string thousands(uint64_t n) {
    std::string digits = std::to_string(n);
    // Commas go in from the right, so each insertion leaves the positions still to come unchanged:
    // 1234567 takes one at 4 and then one at 1, giving 1,234,567. The index is signed because it
    // starts at 0 or below for three digits or fewer, when nothing is inserted.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<size_t>(i), ",");
    }
    return digits;
}

// The intro to work on: a definition folder packed, or a packed intro checked.
struct Intro {
    // The --name value, or else the folder's or the file's own name; out passes it through
    // safeName to name the packed file.
    std::string name;
    // The whole packed intro, byte for byte what out adds to the players and what link compresses.
    std::vector<uint8_t> block;
    // Filled by checkIntroBlock from the bytes of block, so it describes them only as long as
    // block stays as it was when checked.
    IntroView view;
};

// A folder is read and packed, a file is taken as it is, and both then pass the same two checks at
// the end. On false the caller only has to return exit code 1; the messages are printed here.
bool load(const std::string& input, const std::string& givenName, Intro& intro) {
    if (isFolder(input)) {
        intro.name = givenName.empty() ? baseName(input) : givenName;
        intro_make::Definition definition;
        intro_make::Report report;
        // Warnings and errors are printed whatever the result, so one run shows all that was
        // reported; good alone decides whether packing goes on.
        const bool good = intro_make::readDefinition(input, intro.name, definition, report);
        for (const std::string& w : report.warnings) {
            std::fprintf(stderr, "%s: warning: %s\n", program.c_str(), w.c_str());
        }
        for (const std::string& e : report.errors) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), e.c_str());
        }
        if (!good) {
            return false;
        }
        intro.block = intro_make::packDefinition(definition);
        // The row warning needs a view of the packed block, since scrollerGlyphRows works from
        // that. If the block fails this check nothing is said here: the check after both branches
        // runs on the same bytes and reports the fault.
        IntroView view;
        if (checkIntroBlock(intro.block.data(), static_cast<uint32_t>(intro.block.size()), 0,
                            view) == BlockFault::None) {
            intro_make::Report cut;
            intro_make::warnInkOutsideRows(definition, intro_make::scrollerGlyphRows(view), cut);
            for (const std::string& w : cut.warnings) {
                std::fprintf(stderr, "%s: warning: %s\n", program.c_str(), w.c_str());
            }
        }
    } else {
        std::string bytes;
        std::string error;
        if (!files::readWholeFile(input, INTRO_FILE_LIMIT, bytes, error)) {
            // The hint about what to name is added only when nothing exists at the path; for a
            // file that exists but cannot be read the error stands alone.
            refuse(error + (exists(input) ? ""
                                          : "; name a definition folder or a NAME.intro file "
                                            "(intro-make --new DIR makes a folder)"));
            return false;
        }
        intro.block.assign(bytes.begin(), bytes.end());
        std::string name = baseName(input);
        if (endsWith(name, ".intro")) {
            // Drops the six characters of ".intro", so "demo.intro" is named "demo". Other file
            // names are kept whole.
            name.resize(name.size() - 6);
        }
        intro.name = givenName.empty() ? name : givenName;
    }
    // This check fills intro.view, so it has to follow the last assignment to intro.block.
    const BlockFault fault = checkIntroBlock(
        intro.block.data(), static_cast<uint32_t>(intro.block.size()), 0, intro.view);
    if (fault != BlockFault::None) {
        refuse(input + ": " + blockFaultText(fault));
        return false;
    }
    // The block records its own length at byte 12, and the file must hold nothing more. A file of
    // 9,100 bytes whose block says 9,000 is refused with "100 bytes follow".
    if (readLe32(intro.block.data() + 12) != intro.block.size()) {
        refuse(input + ": " +
               std::to_string(intro.block.size() - readLe32(intro.block.data() + 12)) +
               " bytes follow the packed intro; a NAME.intro file is the block alone");
        return false;
    }
    return true;
}

// The widest page's ink, from the packed pages and the font.
int pageInkEnd(const uint8_t* font, const uint8_t* page) {
    // The first byte of a page is the column where its text starts; the codes follow it up to
    // TEXT_END, which the loop needs to stop.
    int position = page[0];
    int end = 0;
    for (const uint8_t* p = page + 1; *p != TEXT_END; ++p) {
        // TEXT_COLOUR has one operand byte. It is stepped over so that it is not taken for a
        // character, and the pair does not move the column.
        if (*p == TEXT_COLOUR) {
            ++p;
            continue;
        }
        const int glyph = *p - 32;
        // Only the codes 32-93 have a glyph. Others are passed over without advancing the column.
        if (glyph < 0 || glyph >= 62) {
            continue;
        }
        // The unpacked font has 9 bytes before its glyphs, then 285 for each glyph, one per pixel
        // of 15 x 19. 'A' is code 65, so glyph 33, and starts at 9 + 33 x 285 = 9,414.
        const uint8_t* pixels = font + 9 + glyph * 285;
        int ink = 0;
        for (int i = 0; i < 285; ++i) {
            if (pixels[i] != 0) {
                // i % 15 is the pixel's column. Adding 1 makes ink the column after the last one
                // set, which leaves 0 free to mean a glyph without ink.
                ink = std::max(ink, i % 15 + 1);
            }
        }
        if (ink != 0) {
            // A glyph without ink still advances the column but leaves end alone, so trailing
            // blanks do not widen the page. On a page starting at column 10, two glyphs inked up
            // to their column 12 give 23 and then 38, which budgets prints as column 37.
            end = position + ink;
        }
        position += 15;
    }
    return end;
}

// The section sizes lie 8 bytes apart in the block's header, beginning at byte 24, so section 2 is
// read at byte 40. The block must have passed load, as nothing is bounds-checked here.
uint32_t sectionBytes(const Intro& intro, int section) {
    return readLe32(intro.block.data() + 24 + 8 * section);
}

// The budgets: the program's real limits, each with what it holds.
bool budgets(const Intro& intro, const players::Players& found) {
    // Only a block larger than the DOS player's room clears this, and main then exits with 1. A
    // crowded glyph store or an absent DOS player is printed but does not count as a failure.
    bool fits = true;
    std::printf("%s: a good intro\n", intro.name.c_str());
    std::printf("  packed intro      %s bytes (font %s, picture %s, scroll text %s, pages %s, "
                "about %s)\n",
                thousands(intro.block.size()).c_str(),
                thousands(sectionBytes(intro, SECTION_FONT)).c_str(),
                thousands(sectionBytes(intro, SECTION_PICTURE)).c_str(),
                thousands(sectionBytes(intro, SECTION_SCROLL)).c_str(),
                thousands(sectionBytes(intro, SECTION_MESSAGES)).c_str(),
                thousands(sectionBytes(intro, SECTION_ABOUT)).c_str());
    std::printf("  scroll text       %u of %u characters\n", intro.view.scrollLength,
                SCROLL_TEXT_MOST);
    int widest = 0;
    int widestEntry = 0;
    // pageInkEnd reads single pixels, so the font is unpacked once here and shared by all the
    // pages.
    std::vector<uint8_t> font(FONT_RESOURCE_BYTES);
    unpackFont(intro.view.font, font.data());
    for (int e = 0; e < MESSAGE_COUNT; ++e) {
        const int end = pageInkEnd(font.data(), intro.view.messages[e]);
        // The strict comparison keeps the first entry when several pages are equally wide.
        if (end > widest) {
            widest = end;
            widestEntry = e;
        }
    }
    std::printf("  pages             ink up to column %d of 0-319 (entry %d)\n", widest - 1,
                widestEntry);
    const intro_make::StoreBudget store = intro_make::glyphStoreBudget(intro.view);
    std::printf("  glyph store       %s of %s bytes (the DOS program and the page)%s\n",
                thousands(store.bytes).c_str(), thousands(store.capacity).c_str(),
                store.notStored == 0
                    ? ""
                    : (": " + std::to_string(store.notStored) +
                       " characters of the text do not fit and are drawn from the font, "
                       "slower on a 386; use fewer different letters and colours")
                          .c_str());
    if (found.dos.present) {
        const uint64_t com = found.dos.bytes + intro.block.size();
        // The block alone is compared, because blockRoom is the room left after the player. The
        // printed line adds the player to both figures: a player of 20,000 bytes with room for
        // 30,000 and a block of 8,000 reads "28,000 of 50,000".
        const bool comFits = intro.block.size() <= found.dos.blockRoom;
        fits &= comFits;
        std::printf("  INTRO.COM         %s of %s bytes (player %s)%s\n", thousands(com).c_str(),
                    thousands(found.dos.bytes + found.dos.blockRoom).c_str(),
                    thousands(found.dos.bytes).c_str(),
                    comFits ? "" : ": too large; shorten the scroll text or simplify the picture");
        std::printf("  first 64 KB       code, data and stack end at %05Xh of 10000h (the "
                    "player's; the intro lies above them)\n",
                    found.dos.stackTop);
        // Adding 512 before the division rounds to the nearest KB: 400,000 bytes print as 391,
        // where plain division would give 390.
        std::printf("  conventional      %s KB the program needs with the intro, of 576 KB\n",
                    thousands((found.dos.memoryBytes + 512) / 1024).c_str());
    } else {
        std::printf("  INTRO.COM         no DOS player found (%s)\n", found.searched.c_str());
    }
    return fits;
}

int makeNew(const std::string& dir) {
    if (exists(dir) && !isFolder(dir)) {
        return refuse(files::inQuotes(dir) + " exists and is not a folder; name a new folder");
    }
    // mkdir makes only the last folder of the path; a missing parent comes back as an error and is
    // reported through errno.
    if (!isFolder(dir) && mkdir(dir.c_str(), 0777) != 0) {
        return refuse("cannot make the folder " + files::inQuotes(dir) + ": " +
                      std::strerror(errno));
    }
    // All the names are checked before the first file is written, so a refusal here leaves the
    // existing files as they were and adds none.
    for (size_t i = 0; i < own_definition::fileCount; ++i) {
        const std::string path = dir + "/" + own_definition::files[i].name;
        if (exists(path)) {
            return refuse(files::inQuotes(path) +
                          " exists; --new writes only into a new or empty folder, name another");
        }
    }
    for (size_t i = 0; i < own_definition::fileCount; ++i) {
        const std::string path = dir + "/" + own_definition::files[i].name;
        std::string error;
        if (!files::writeWholeFile(path, own_definition::files[i].bytes,
                                   own_definition::files[i].size, error)) {
            return refuse(error);
        }
    }
    std::printf("%s: the project's own intro, to make your own from (edit scroll.txt and "
                "messages.txt, then: intro-make %s --out OUT)\n",
                dir.c_str(), dir.c_str());
    return 0;
}

// Base64 with '-' and '_' in place of '+' and '/', and without '=' padding, so the text can stand
// in a URL fragment unescaped. The alphabet and the missing padding are what a reader of the link
// must expect, unlike players' base64.
std::string base64url(const std::vector<uint8_t>& bytes) {
    static const char* const ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    // Each three bytes become four characters of six bits. The bound is written as i + 2 < size
    // because size - 2 would wrap round for a block shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += ALPHABET[v >> 18 & 63];
        out += ALPHABET[v >> 12 & 63];
        out += ALPHABET[v >> 6 & 63];
        out += ALPHABET[v & 63];
    }
    // One byte left over gives two characters and two bytes give three, the unused low bits being
    // zero. A last byte of FFh becomes 63 and 48 in the alphabet, so "_w". With nothing left over
    // neither branch runs.
    if (i + 1 == bytes.size()) {
        const uint32_t v = bytes[i] << 16;
        out += ALPHABET[v >> 18 & 63];
        out += ALPHABET[v >> 12 & 63];
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8;
        out += ALPHABET[v >> 18 & 63];
        out += ALPHABET[v >> 12 & 63];
        out += ALPHABET[v >> 6 & 63];
    }
    return out;
}

std::vector<uint8_t> rawDeflate(const std::vector<uint8_t>& in) {
    z_stream z{};
    // Raw deflate (no zlib header): what DecompressionStream('deflate-raw') reads.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound must follow deflateInit2, whose settings it takes into account. A buffer of
    // that size lets the single deflate call with Z_FINISH take the whole input, so no loop is
    // needed.
    std::vector<uint8_t> out(deflateBound(&z, in.size()));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // The bound is larger than what is normally used, so the buffer is cut to the bytes produced.
    // total_out is read before deflateEnd releases the stream.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// An empty base gives a relative link starting at intro.html, and a base without a final slash
// gets one. The intro stands after the '#', a part that browsers do not send to the server. The
// version goes before the dot, outside the compressed data, so it can be read before unpacking.
int link(const Intro& intro, const std::string& base) {
    std::string prefix = base;
    if (!prefix.empty() && prefix.back() != '/') {
        prefix += '/';
    }
    std::printf("%sintro.html#intro=%u.%s\n", prefix.c_str(), INTRO_FORMAT_VERSION,
                base64url(rawDeflate(intro.block)).c_str());
    return 0;
}

// The typeface a font drawn by --font-from names in the intro's about lines
// ("font: typeface: ...", "font: licence: ..."), as the text of the
// FONT-LICENSE.txt that goes beside the programs; "" for a font that names no
// licence (the project's own).
std::string fontLicence(const IntroView& view) {
    // The about text is taken with its byte count and not as a terminated string.
    const std::string about(reinterpret_cast<const char*>(view.about), view.aboutBytes);
    std::string named;
    bool hasLicence = false;
    size_t at = 0;
    while (at < about.size()) {
        size_t end = about.find('\n', at);
        // The last line may lack its newline; it then runs to the end of the text, and at = end +
        // 1 ends the loop.
        if (end == std::string::npos) {
            end = about.size();
        }
        const std::string line = about.substr(at, end - at);
        at = end + 1;
        static const std::string prefix = "font: ";
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string field = line.substr(prefix.size());
        // These keys must match the ones fontFrom writes into its header. "licence: " and
        // "licence-url: " differ before the colon, so a line matches at most one of them. "font:
        // licence: X" is kept as "licence: X", in the order of the about lines.
        for (const char* key : {"typeface: ", "copyright: ", "licence: ", "licence-url: "}) {
            if (field.rfind(key, 0) == 0) {
                named += field + "\n";
                hasLicence |= std::string(key) == "licence: ";
            }
        }
    }
    if (!hasLicence) {
        return "";
    }
    return "The font of this intro was drawn from a typeface by intro-make --font-from.\n"
           "The programs beside this file carry its glyphs; the typeface's terms:\n\n" +
           named;
}

// All the outputs are built in memory first, then the folder and the names are checked, and only
// then is anything written. A block that does not fit, an unsuitable page or a name already taken
// is therefore refused before the disk is touched.
int out(const Intro& intro, const std::string& folder, const players::Players& found) {
    const std::string introName = intro_make::safeName(intro.name) + ".intro";
    struct Output {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Output> outputs;
    if (found.dos.present) {
        // withBlock appends whatever it is given, so the room has to be tested before it is
        // called. Only the DOS player states such a limit.
        if (intro.block.size() > found.dos.blockRoom) {
            return refuse("the packed intro is " + thousands(intro.block.size()) +
                          " bytes, INTRO.COM has room for " + thousands(found.dos.blockRoom) +
                          "; shorten the scroll text or simplify the picture");
        }
        outputs.push_back({"INTRO.COM", players::withBlock(found.dos.file, intro.block, false)});
    }
    if (found.exe.present) {
        outputs.push_back({"intro.exe", players::withBlock(found.exe.file, intro.block, true)});
    }
    if (found.page.present) {
        std::vector<uint8_t> page;
        if (!players::pageWithBlock(found.page.file, intro.block, page)) {
            return refuse(found.page.path + ": not a page intro-make can put an intro into");
        }
        outputs.push_back({"intro.html", page});
    }
    // The packed intro is written even when no player was found, and it can be given back to this
    // program as NAME.intro.
    outputs.push_back({introName, intro.block});
    const std::string licence = fontLicence(intro.view);
    if (!licence.empty()) {
        outputs.push_back(
            {"FONT-LICENSE.txt", std::vector<uint8_t>(licence.begin(), licence.end())});
    }

    if (exists(folder) && !isFolder(folder)) {
        return refuse(files::inQuotes(folder) + " exists and is not a folder; name a folder");
    }
    // This comes before mkdir and the writes, so a clash on the last name also stops the first
    // file. When the folder does not exist yet no name can clash.
    for (const Output& o : outputs) {
        const std::string path = folder + "/" + o.name;
        if (exists(path)) {
            return refuse(files::inQuotes(path) +
                          " exists; intro-make replaces nothing: remove it or name another "
                          "folder");
        }
    }
    if (!isFolder(folder) && mkdir(folder.c_str(), 0777) != 0) {
        return refuse("cannot make the folder " + files::inQuotes(folder) + ": " +
                      std::strerror(errno));
    }
    for (const Output& o : outputs) {
        const std::string path = folder + "/" + o.name;
        std::string error;
        if (!files::writeWholeFile(path, o.bytes.data(), o.bytes.size(), error)) {
            return refuse(error);
        }
        // Only the two programs get execute permission, set by chmod after writing because chmod
        // is not reduced by the umask.
        if (o.name == "INTRO.COM" || o.name == "intro.exe") {
            chmod(path.c_str(), 0755);
        }
        std::printf("%s (%s bytes)\n", path.c_str(), thousands(o.bytes.size()).c_str());
    }
    // Players that were not found are warnings only: the exit code stays 0 and the other files
    // stand.
    for (const std::string& missing : found.missing) {
        std::fprintf(stderr, "%s: warning: no %s player (%s): not made\n", program.c_str(),
                     missing.c_str(), found.searched.c_str());
    }
    return 0;
}

// DIR/picture.png made from any PNG; says what it costs.
int fit(const std::string& dir, const std::string& png, intro_make::Dither dither) {
    try {
        // The palette comes from the definition folder, so DIR/palette.txt must be there before a
        // picture can be fitted.
        const picture_tool::Palette palette = picture_tool::readPaletteText(dir + "/palette.txt");
        const picture_tool::IndexedImage image = intro_make::fitPicture(png, palette, dither);
        // The runs are needed only for the cost printed below; the PNG is written from the image.
        // Palette, fitting and encoding all come before the write, so an error thrown by them
        // leaves picture.png as it was.
        const std::vector<uint8_t> runs = picture_tool::encodeRuns(image.pixels);
        picture_tool::writeIndexedPng(dir + "/picture.png", image);
        std::printf("%s/picture.png: %s fitted to 250 x 105 in the palette's colours 0 and "
                    "146-205%s; the picture costs %s bytes packed (the project's own: 8,104)\n",
                    dir.c_str(), png.c_str(),
                    dither == intro_make::Dither::Ordered ? ", dithered" : "",
                    thousands(PICTURE_RUN_DATA_OFFSET + runs.size()).c_str());
    } catch (const picture_tool::Error& e) {
        return refuse(e.what());
    }
    return 0;
}

// DIR/font.txt drawn from a typeface, with its name and licence.
int fontFrom(const std::string& dir, const std::string& face) {
#ifdef INTRO_MAKE_FONTS
    fontgrid::Font font;
    fontgrid::FaceInfo info;
    std::string error;
    if (!fontgrid::rasteriseFace(face, font, info, error)) {
        return refuse(error);
    }
    // The first four lines are fixed in number and order: the message at the end prints header[3],
    // the typeface line. A new line belongs after them. The style is added only if the face has
    // one, which avoids a trailing space.
    std::vector<std::string> header = {
        "The intro's font: 62 glyphs of 15 x 19 pixels for the codes 32-93.",
        "'.' is transparent, 1 the lightest shade and 7 the darkest.",
        "Drawn by intro-make --font-from from " + baseName(face) + ", shaded as the show's font.",
        "typeface: " + info.family + (info.style.empty() ? "" : " " + info.style)};
    if (!info.copyright.empty()) {
        header.push_back("copyright: " + info.copyright);
    }
    // Written even when the face names no licence, because fontLicence returns nothing without a
    // "licence: " line.
    header.push_back("licence: " + (info.licence.empty()
                                        ? std::string("(the face names none: see its files)")
                                        : info.licence));
    if (!info.licenceUrl.empty()) {
        header.push_back("licence-url: " + info.licenceUrl);
    }
    // Text from a face can be very long, so a line over 400 bytes is cut there and marked with
    // three dots, 403 bytes in all. This runs after the last push_back so that each line is
    // covered.
    for (std::string& line : header) {
        if (line.size() > 400) {
            line = line.substr(0, 400) + "...";
        }
    }
    if (!fontgrid::write(dir + "/font.txt", font, header, error)) {
        return refuse(error);
    }
    std::printf("%s/font.txt: drawn from %s (%s)\n", dir.c_str(), face.c_str(), header[3].c_str());
    return 0;
#else
    (void)dir;
    (void)face;
    return refuse("this intro-make was built without FreeType: --font-from cannot draw a face");
#endif
}

} // namespace

int main(int argc, char** argv) {
    // Set before anything can print, since each message and the usage text begin with this name.
    program = files::programName(argc > 0 ? argv[0] : nullptr, "intro-make");
    tools::checkStandardOutputAtExit("intro-make");
    if (tools::versionAsked(argc, argv, program.c_str())) {
        return 0;
    }
    // Has to come before any branch that writes files.
    files::removePartialsOnSignal();
    std::string input;
    std::string newFolder;
    std::string outFolder;
    std::string name;
    std::string playersFolder;
    std::string linkBase;
    bool wantLink = false;
    bool wantNew = false;
    bool wantOut = false;
    std::string fitFile;
    std::string ditherName;
    std::string faceFile;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as an option's value and moves i past it, so the loop does not
        // meet it again as an input. It does not look at how the argument begins. Without a next
        // argument it returns false and leaves the target unchanged.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            std::printf("%s", helpText().c_str());
            return 0;
        } else if (a == "--new") {
            wantNew = true;
            if (!value(newFolder)) {
                return usage("--new needs a folder");
            }
        } else if (a == "--out") {
            wantOut = true;
            if (!value(outFolder)) {
                return usage("--out needs a folder");
            }
        } else if (a == "--name") {
            // An empty name is refused because load reads an empty string as "no --name given".
            if (!value(name) || name.empty()) {
                return usage("--name needs a name");
            }
        } else if (a == "--fit") {
            // fitFile being empty is how the code after the loop tells that --fit was not asked
            // for, so an empty value cannot be let through. The same holds for faceFile below.
            if (!value(fitFile) || fitFile.empty()) {
                return usage("--fit needs a PNG file");
            }
        } else if (a == "--font-from") {
            if (!value(faceFile) || faceFile.empty()) {
                return usage("--font-from needs a TrueType or OpenType file");
            }
        } else if (a == "--dither") {
            if (!value(ditherName) || ditherName != "ordered") {
                return usage("--dither " + files::inQuotes(ditherName) +
                             ": the one dithering is 'ordered'");
            }
        } else if (a == "--players") {
            if (!value(playersFolder)) {
                return usage("--players needs a folder");
            }
        } else if (a == "--link") {
            wantLink = true;
            // BASE is optional, so the next argument is taken only if it does not begin with "--"
            // and the input is already known. "DIR --link pages" takes pages as the base, while in
            // "--link DIR" the folder is left to become the input.
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0 && !input.empty()) {
                linkBase = argv[++i];
            }
        } else if (a.rfind("--", 0) == 0) {
            return usage("unknown option " + files::inQuotes(a));
        } else if (input.empty()) {
            input = a;
        } else {
            return usage("one definition at a time: " + files::inQuotes(a) + " is one too many");
        }
    }
    if (wantNew) {
        if (!input.empty() || wantOut || wantLink) {
            return usage("--new takes only its folder");
        }
        return makeNew(newFolder);
    }
    if (input.empty()) {
        return usage("name a definition folder or a NAME.intro file");
    }
    if (wantOut && wantLink) {
        return usage("--out or --link, one at a time");
    }
    if (!ditherName.empty() && fitFile.empty()) {
        return usage("--dither goes with --fit (dither what?)");
    }
    // The font and the picture are written before load reads the folder, so --font-from, --fit and
    // --out in one command pack the new files.
    if (!faceFile.empty()) {
        if (!isFolder(input)) {
            return usage("--font-from makes a definition folder's font.txt: name the folder");
        }
        const int drawn = fontFrom(input, faceFile);
        // Ends here on failure, or when drawing the font was all that was asked. The definition is
        // then not read or checked.
        if (drawn != 0 || (fitFile.empty() && !wantOut && !wantLink)) {
            return drawn;
        }
    }
    if (!fitFile.empty()) {
        if (!isFolder(input)) {
            return usage("--fit makes a definition folder's picture.png: name the folder");
        }
        const int fitted =
            fit(input, fitFile,
                ditherName.empty() ? intro_make::Dither::None : intro_make::Dither::Ordered);
        if (fitted != 0 || (!wantOut && !wantLink)) {
            return fitted;
        }
    }
    Intro intro;
    if (!load(input, name, intro)) {
        return 1;
    }
    // A link carries only the block, so it is made before any player is looked for.
    if (wantLink) {
        return link(intro, linkBase);
    }
    const players::Players found = players::find(playersFolder);
    if (wantOut) {
        return out(intro, outFolder, found);
    }
    // With neither --out nor --link the run is a check: exit code 1 if the intro does not fit the
    // DOS program.
    return budgets(intro, found) ? 0 : 1;
}
