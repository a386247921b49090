// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the manual pages of both programs and the command line's shell
// completions (bash, zsh, fish) from the command line's own help texts,
// which list the options from the parameter table, so the pages and the
// completions always offer exactly the options the program takes:
//
//   tintaglow-clidocs OUTPUT_FOLDER VERSION
//
// writes tintaglow.1, tintaglow-cli.1, tintaglow-cli.bash, _tintaglow-cli
// (zsh) and tintaglow-cli.fish.
#include "CliOptions.h"
#include "Help.h"
#include "SxFiles.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// ---- Manual pages -----------------------------------------------------------

// Text as roff reads it: backslashes doubled, dashes literal, no line that
// starts with a control character.
std::string roff(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // The \& prints nothing but keeps a leading dot or quote from being read as a request. Only
    // the start of the text is checked, so callers must pass one line at a time.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

// The .PP requests bypass roff(), which would turn them into visible text.
std::string roffParagraphs(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line.empty() ? ".PP\n" : roff(line) + "\n";
    return out;
}

// A command's help as the program prints it: paragraphs, a heading line
// ending in a colon as a bold heading, options as tagged paragraphs.
std::string commandAsRoff(const CliCommand& c) {
    std::string out;
    // Text after a .TP entry would stay in that entry's indented paragraph, so a .PP has to end it
    // first. A blank line in the help already wrote one, which is why it clears the flag.
    bool afterOption = false;
    for (const CliCommand::Line& line : c.body) {
        if (line.option >= 0) {
            const CliOption& o = c.options[size_t(line.option)];
            out += ".TP\n.B " + roff(o.spelling) + "\n" + roff(o.help) + "\n";
            afterOption = true;
        } else if (line.text.empty()) {
            out += ".PP\n";
            afterOption = false;
        } else {
            if (afterOption)
                out += ".PP\n";
            afterOption = false;
            // A heading is a single word: "Options:" turns bold, while a sentence that ends in a
            // colon stays text. Calling back() is valid because empty lines were handled above.
            const bool heading = line.text.back() == ':' && line.text.find(' ') == std::string::npos;
            out += heading ? ".B " + roff(line.text) + "\n" : roff(line.text) + "\n";
        }
    }
    return out;
}

// The fixed parts are already roff source with their dashes escaped; only text from the help goes
// through roff(). The version is inserted as it is, inside a quoted .TH argument, so it must not
// contain a double quote.
std::string cliManPage(const std::vector<CliCommand>& commands, const std::string& version) {
    std::string page = ".TH TINTAGLOW\\-CLI 1 \"\" \"Tintaglow " + version + "\" \"User Commands\"\n";
    page += ".SH NAME\ntintaglow\\-cli \\- turn photographs into old photographs from the command line\n";
    page += ".SH SYNOPSIS\n.B tintaglow\\-cli\n.I COMMAND\n[\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]\n";
    page += ".SH DESCRIPTION\n" + roffParagraphs(CliProgramDescription()) + ".SH COMMANDS\n";
    for (const CliCommand& c : commands) {
        page += ".SS " + roff(c.name) + "\n" + roff(c.usage) + "\n.PP\n" + commandAsRoff(c);
    }
    page += ".SH EXIT STATUS\n0: all done; 1: something failed; 2: bad usage.\n";
    page += ".SH ENVIRONMENT\n.TP\n.B TINTAGLOW_LOG\ndebug, info or warning: diagnostics of that level and above on "
            "standard error.\n.TP\n.B TINTAGLOW_THREADS\nthe number of threads a render splits its rows across.\n";
    page += ".SH SEE ALSO\n.BR tintaglow (1)\n";
    return page;
}

// Only the version varies here. The options are written out by hand rather than read from a help
// text, so a change to the desktop program's options has to be repeated in this page.
std::string desktopManPage(const std::string& version) {
    std::string page = ".TH TINTAGLOW 1 \"\" \"Tintaglow " + version + "\" \"User Commands\"\n";
    page += ".SH NAME\ntintaglow \\- turn a photograph into an old photograph\n";
    page += ".SH SYNOPSIS\n.B tintaglow\n[\\fIOPTIONS\\fR] [\\fIPHOTO\\fR]\n";
    page += ".SH DESCRIPTION\nThe desktop application: open a photograph (given here, by the Get Photo "
            "button or by dropping it on the window), pick the Tintaglow or Antique Photo effect, tune it "
            "while the preview follows, keep settings as presets and save the full-resolution result as "
            "JPEG, PNG or TIFF. Help \\(-> User Guide describes every control.\n";
    page += ".SH OPTIONS\n.TP\n.B \\-h, \\-\\-help\nshow the options and quit.\n.TP\n.B \\-v, \\-\\-version\n"
            "show the version and quit.\n";
    page += ".SH ENVIRONMENT\n.TP\n.B TINTAGLOW_LOG\ndebug, info or warning: diagnostics of that level and above "
            "on standard error.\n";
    page += ".SH SEE ALSO\n.BR tintaglow\\-cli (1)\n";
    return page;
}

// ---- Completions ------------------------------------------------------------

// What a value is completed from: fixed words, a listing command, files or
// folders, or nothing at all (a number, a colour).
enum class ValueSource { None, Words, Presets, Textures, Borders, Files, Folders };

// The option's name is tested before its value text, because presets, textures and borders can be
// listed by the program itself. The words are appended to the caller's vector, which must start
// empty and holds something on return only for Words. None covers both a flag and a free value, so
// callers also look at takesValue.
ValueSource sourceOf(const CliOption& o, std::vector<std::string>* words) {
    if (!o.takesValue)
        return ValueSource::None;
    if (o.longName == "preset")
        return ValueSource::Presets;
    if (o.longName == "background")
        return ValueSource::Textures;
    if (o.longName == "border")
        return ValueSource::Borders;
    if (o.value == "DIR")
        return ValueSource::Folders;
    if (o.value.find("FILE") != std::string::npos || o.value.find("PHOTO") != std::string::npos ||
        o.value.find("PATH") != std::string::npos)
        return ValueSource::Files;
    // "tintaglow|antique", "jpg|png|tif": every alternative is a word.
    std::string word;
    // A value without a bar is never a word list, however plain it looks.
    bool allWords = o.value.find('|') != std::string::npos;
    // The added bar closes the last alternative: "jpg|png|tif|" yields jpg, png and tif, where tif
    // would otherwise be lost. A capital or any other character outside the accepted set rejects
    // the whole list.
    for (const char c : o.value + "|") {
        if (c == '|') {
            words->push_back(word);
            word.clear();
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
            word += c;
        } else {
            allWords = false;
        }
    }
    if (!allWords)
        words->clear();
    return allWords ? ValueSource::Words : ValueSource::None;
}

std::string joined(const std::vector<std::string>& words, const char* separator = " ") {
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : separator) + w;
    return out;
}

// Single-quoted for a shell.
std::string quoted(const std::string& text) {
    // A quote cannot stand inside single quotes, so the string is closed, an escaped quote added
    // and the string reopened: don't becomes 'don'\''t'.
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string bashCompletion(const std::vector<CliCommand>& commands) {
    std::vector<std::string> names;
    for (const CliCommand& c : commands)
        names.push_back(c.name);
    // The list function runs tintaglow-cli when the user asks for a completion, so presets are
    // listed as they are at that moment. Setting IFS to a newline keeps a name with blanks, such
    // as "Old Newsprint", in one piece. The last --effect before the cursor chooses the presets,
    // with tintaglow as the default, and textures and borders also offer "none".
    std::string s = "# bash completion for tintaglow-cli\n"
                    "_tintaglow_cli_list() {\n"
                    "    local IFS=$'\\n' effect=tintaglow i\n"
                    "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                    "        [[ ${COMP_WORDS[i]} == --effect ]] && effect=${COMP_WORDS[i + 1]}\n"
                    "    done\n"
                    "    case $1 in\n"
                    "    presets) COMPREPLY=($(compgen -W \"$(tintaglow-cli presets --effect \"$effect\" 2>/dev/null)\" "
                    "-- \"$2\")) ;;\n"
                    "    *) COMPREPLY=($(compgen -W \"$(tintaglow-cli \"$1\" 2>/dev/null)\n"
                    "none\" -- \"$2\")) ;;\n"
                    "    esac\n"
                    "}\n"
                    "_tintaglow_cli() {\n"
                    "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
                    "    COMPREPLY=()\n"
                    "    if ((COMP_CWORD == 1)); then\n"
                    "        COMPREPLY=($(compgen -W \"" +
                    joined(names) +
                    " --help --version\" -- \"$cur\"))\n"
                    "        return\n"
                    "    fi\n"
                    "    case ${COMP_WORDS[1]} in\n";
    // Each command gets one arm with an inner case on the previous word. If that word is an option
    // awaiting a value, the arm completes the value and returns; otherwise control falls through
    // to the option names or, for a word without a dash, to file names.
    for (const CliCommand& c : commands) {
        s += "    " + c.name + ")\n        case $prev in\n";
        std::vector<std::string> all;
        for (const CliOption& o : c.options) {
            all.insert(all.end(), o.names.begin(), o.names.end());
            std::vector<std::string> words;
            const ValueSource source = sourceOf(o, &words);
            // A flag gets no arm, so the word after it is completed as usual. A free value such as
            // a number does get one: it only returns, leaving COMPREPLY empty, so nothing
            // misleading is offered in its place.
            if (source == ValueSource::None && !o.takesValue)
                continue;
            // The names become alternatives of one case pattern, as in "-o|--output)".
            s += "        " + joined(o.names, "|") + ")\n            ";
            switch (source) {
            case ValueSource::Words:
                s += "COMPREPLY=($(compgen -W \"" + joined(words) + "\" -- \"$cur\"))";
                break;
            case ValueSource::Presets:
                s += "_tintaglow_cli_list presets \"$cur\"";
                break;
            case ValueSource::Textures:
                s += "_tintaglow_cli_list textures \"$cur\"";
                break;
            case ValueSource::Borders:
                s += "_tintaglow_cli_list borders \"$cur\"";
                break;
            case ValueSource::Files:
                // compopt makes bash treat the matches as file names, for instance when adding a
                // slash to a folder. Its errors are discarded so that none is printed into the
                // prompt.
                s += "compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\"))";
                break;
            case ValueSource::Folders:
                s += "compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- \"$cur\"))";
                break;
            case ValueSource::None:
                break;
            }
            s += "\n            return ;;\n";
        }
        all.push_back("--help");
        s += "        esac\n        if [[ $cur == -* ]]; then\n"
             "            COMPREPLY=($(compgen -W \"" +
             joined(all) +
             "\" -- \"$cur\"))\n"
             "        else\n"
             "            compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\"))\n"
             "        fi ;;\n";
    }
    s += "    esac\n}\ncomplete -F _tintaglow_cli tintaglow-cli\n";
    return s;
}

std::string zshCompletion(const std::vector<CliCommand>& commands) {
    // The #compdef line must stay first, since zsh's completion system reads it there to bind the
    // file to the command. The (f) flag splits the program's output at newlines only, which keeps
    // names with blanks whole.
    std::string s = "#compdef tintaglow-cli\n# zsh completion for tintaglow-cli\n"
                    "_tintaglow_cli_list() {\n"
                    "    local -a items\n"
                    "    if [[ $1 == presets ]]; then\n"
                    "        local effect=tintaglow i\n"
                    "        for ((i = 2; i < CURRENT; i++)); do [[ $words[i] == --effect ]] && effect=$words[i+1]; done\n"
                    "        items=(${(f)\"$(tintaglow-cli presets --effect $effect 2>/dev/null)\"})\n"
                    "    else\n"
                    "        items=(${(f)\"$(tintaglow-cli $1 2>/dev/null)\"} none)\n"
                    "    fi\n"
                    "    compadd -a items\n"
                    "}\n"
                    "_tintaglow-cli() {\n"
                    "    local -a commands\n"
                    "    commands=(\n";
    // _describe splits each entry at the colon into the word to insert and the text shown beside
    // it.
    for (const CliCommand& c : commands)
        s += "        " + quoted(c.name + ":" + c.summary) + "\n";
    // zsh counts words from 1, so the program is word 1 and the command word 2; in bash the same
    // command is word 1.
    s += "    )\n"
         "    if ((CURRENT == 2)); then\n"
         "        _describe command commands\n"
         "        return\n"
         "    fi\n"
         "    case $words[2] in\n";
    for (const CliCommand& c : commands) {
        s += "    " + c.name + ")\n        _arguments -s \\\n";
        for (const CliOption& o : c.options) {
            std::vector<std::string> words;
            const ValueSource source = sourceOf(o, &words);
            // Works on a copy, because brackets and colons delimit the parts of an _arguments
            // specification. Each is replaced by a blank, so "default: 3" becomes "default  3",
            // while the option's own help stays as it is for the other writers.
            std::string help = o.help;
            for (char& ch : help)
                if (ch == '[' || ch == ']' || ch == ':')
                    ch = ' ';
            std::string action;
            switch (source) {
            case ValueSource::Words:
                // For "jpg|png|tif" this gives ":value:(jpg png tif)", a fixed list of choices.
                action = ":value:(" + joined(words) + ")";
                break;
            case ValueSource::Presets:
                action = ":preset:_tintaglow_cli_list presets";
                break;
            case ValueSource::Textures:
                action = ":texture:_tintaglow_cli_list textures";
                break;
            case ValueSource::Borders:
                action = ":border:_tintaglow_cli_list borders";
                break;
            case ValueSource::Files:
                action = ":file:_files";
                break;
            case ValueSource::Folders:
                action = ":folder:_files -/";
                break;
            case ValueSource::None:
                // A free value ends in a blank action, which makes zsh show the value's name as a
                // hint without offering matches. A flag needs no action, as one would make zsh
                // expect an argument.
                action = o.takesValue ? ":" + o.value + ": " : "";
                break;
            }
            // Each spelling gets its own specification, and its backslash continues the _arguments
            // call onto the next line.
            for (const std::string& name : o.names)
                s += "            " + quoted(name + "[" + help + "]" + action) + " \\\n";
        }
        // Completes the remaining arguments as files. It carries no backslash, because it ends
        // both the continued call and the case arm.
        s += "            '*:file:_files' ;;\n";
    }
    // zsh loads this file as the body of the completion function, so the first use must call the
    // function just defined to give any matches.
    s += "    esac\n}\n_tintaglow-cli \"$@\"\n";
    return s;
}

std::string fishCompletion(const std::vector<CliCommand>& commands) {
    std::string names;
    for (const CliCommand& c : commands)
        names += (names.empty() ? "" : " ") + c.name;
    // File names are switched off for the whole command here, so that the first word offers
    // commands only; the -F line below brings them back once a command has been typed.
    std::string s = "# fish completion for tintaglow-cli\n"
                    "complete -c tintaglow-cli -f\n";
    // The condition lists every command name, so the commands stop being offered as soon as one of
    // them is on the line.
    for (const CliCommand& c : commands)
        s += "complete -c tintaglow-cli -n 'not __fish_seen_subcommand_from " + names + "' -a " + c.name +
             " -d " + quoted(c.summary) + "\n";
    for (const CliCommand& c : commands) {
        const std::string when = " -n '__fish_seen_subcommand_from " + c.name + "'";
        s += "complete -c tintaglow-cli" + when + " -F\n";
        for (const CliOption& o : c.options) {
            // The -l part is written for every option, so each one needs a long name; the letter
            // is added only when there is one.
            std::string line = "complete -c tintaglow-cli" + when + " -l " + o.longName;
            if (o.letter)
                line += std::string(" -s ") + o.letter;
            std::vector<std::string> words;
            switch (sourceOf(o, &words)) {
            case ValueSource::Words:
                // -x means that a value is required and files are not offered, leaving just the
                // words given with -a.
                line += " -x -a " + quoted(joined(words));
                break;
            case ValueSource::Presets:
                // Takes the word after "--effect " from the command line, so "--effect antique"
                // lists that effect's presets; when nothing matches, the echo supplies tintaglow.
                // The backslash is written four times because C++ halves the number and fish's
                // single quotes halve it again, leaving \S.
                line += " -x -a '(tintaglow-cli presets --effect (string match -r -- \"(?<=--effect )\\\\S+\" "
                        "(commandline) ; or echo tintaglow) 2>/dev/null)'";
                break;
            case ValueSource::Textures:
                line += " -x -a '(tintaglow-cli textures 2>/dev/null) none'";
                break;
            case ValueSource::Borders:
                line += " -x -a '(tintaglow-cli borders 2>/dev/null) none'";
                break;
            case ValueSource::Files:
                // -r asks for a value as -x does, but keeps file names, which -F turns on
                // explicitly.
                line += " -r -F";
                break;
            case ValueSource::Folders:
                line += " -x -a '(__fish_complete_directories)'";
                break;
            case ValueSource::None:
                // Without -x fish would take a number or colour option for a flag; a real flag
                // must not get it.
                if (o.takesValue)
                    line += " -x";
                break;
            }
            s += line + " -d " + quoted(o.help) + "\n";
        }
    }
    return s;
}

// Prints the file's name and the reason on failure, so main only has to turn the result into an
// exit status.
bool write(const std::string& folder, const std::string& name, const std::string& text) {
    std::string why;
    if (sx::WriteFileAtomically(sx::PathJoin(folder, name), text, &why))
        return true;
    std::fprintf(stderr, "tintaglow-clidocs: cannot write %s: %s\n", name.c_str(), why.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tintaglow-clidocs OUTPUT_FOLDER VERSION\n");
        return 2;
    }
    const std::string folder = argv[1], version = argv[2];
    const std::vector<CliCommand> commands = CliCommands();
    // Stops before anything is written. Should the "Commands:" heading or its layout change in the
    // help, this fails the run instead of producing pages and completions without commands.
    if (commands.empty()) {
        std::fprintf(stderr, "tintaglow-clidocs: the help text lists no commands\n");
        return 1;
    }
    // The result is not looked at: if the folder cannot be used, the first write reports it.
    sx::CreateDirectory(folder);
    // The chain stops at the first failed write, so later files are not attempted, while those
    // already written remain.
    const bool ok = write(folder, "tintaglow-cli.1", cliManPage(commands, version)) &&
                    write(folder, "tintaglow.1", desktopManPage(version)) &&
                    write(folder, "tintaglow-cli.bash", bashCompletion(commands)) &&
                    write(folder, "_tintaglow-cli", zshCompletion(commands)) &&
                    write(folder, "tintaglow-cli.fish", fishCompletion(commands));
    return ok ? 0 : 1;
}
