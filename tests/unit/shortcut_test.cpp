/*
 * Checks the desktop entries that stand for shortcuts, first as text and then as files.
 * DesktopEntryText builds an entry from a target and a label, and DesktopEntryTarget must get the
 * same target back from it. WriteShortcut puts such an entry on disk, where desktop-file-validate
 * and GLib's own launcher judge it. Tests that need one of these tools are skipped where it is
 * missing.
 */
#include "platform/shortcut.h"

#include <chrono>
#include <thread>

#include "engine_fixtures.h"
#include "freedesktop/desktop_entry.h"

using namespace engine_test;

namespace {

// The name goes to the shell unquoted, so it must be a plain word.
bool HasTool(const char* name) { return RunShell(std::string("command -v ") + name).first == 0; }

// With no English name, translations or icon, the entry takes its Name from the first field and
// has no Name[...] or Icon line.
ShortcutLabel Named(const char* name) { return {wxString::FromUTF8(name), {}, {}, {}}; }

}  // namespace

// Exec is escaped twice, first as a quoted argument and then as a string value: a quote in the
// path becomes \" and then \\" in the file, and one backslash becomes four. Path gets only the
// second step, so its quotes stay bare and a backslash is merely doubled. Spaces at either end of
// a name are written as \s, those inside it stay.
TEST(DesktopEntry, QuotesAndEscapesAsTheFormatRequires) {
    const struct {
        const char* target;
        const char* name;
        const char* text;
    } cases[] = {
        {"/opt/Foo/bin/foo", "Foo",
         "[Desktop Entry]\nType=Application\nName=Foo\nExec=\"/opt/Foo/bin/foo\"\n"
         "Path=/opt/Foo/bin\n"},
        {"/a b/\"q\" $x `t`/run", " Tern Clock ",
         "[Desktop Entry]\nType=Application\nName=\\sTern Clock\\s\n"
         "Exec=\"/a b/\\\\\"q\\\\\" \\\\$x \\\\`t\\\\`/run\"\nPath=/a b/\"q\" $x `t`\n"},
        // GLib looks for the program before it expands "%%": the shell starts it.
        {"/back\\slash/100%/p", "A\\B\nC",
         "[Desktop Entry]\nType=Application\nName=A\\\\B\\nC\n"
         R"(Exec=/bin/sh -c "exec \\"\\$0\\"" "/back\\\\slash/100%%/p")"
         "\nPath=/back\\\\slash/100%\n"},
        {"/top", "Top", "[Desktop Entry]\nType=Application\nName=Top\nExec=\"/top\"\nPath=/\n"},
        {"/opt/日本/ü", "日本",
         "[Desktop Entry]\nType=Application\nName=日本\nExec=\"/opt/日本/ü\"\nPath=/opt/日本\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopEntryText(wxString::FromUTF8(c.target), Named(c.name)), c.text);
        // The uninstaller reads back what leads where.
        EXPECT_EQ(DesktopEntryTarget(c.text), wxString::FromUTF8(c.target)) << c.text;
    }
}

// Only the two forms written are read back: anything else is no entry of
// ours, whatever program it starts.
TEST(DesktopEntry, ReadsBackNoTargetFromOtherEntries) {
    // In turn: a program without quotes, a field code after it, a further argument, another shell
    // command, a quote left open, the wrong group, and an empty text.
    for (const char* text : {
             "[Desktop Entry]\nExec=/opt/Foo/bin/foo\n",
             "[Desktop Entry]\nExec=\"/opt/Foo/bin/foo\" %U\n",
             "[Desktop Entry]\nExec=\"/opt/Foo/bin/foo\" \"--x\"\n",
             "[Desktop Entry]\nExec=/bin/sh -c \"rm -rf \\\\$0\" \"/opt/Foo\"\n",
             "[Desktop Entry]\nExec=\"/opt/Foo/bin/foo\n",
             "[Other Group]\nExec=\"/opt/Foo/bin/foo\"\n",
             "",
         }) {
        EXPECT_EQ(DesktopEntryTarget(text), wxString()) << text;
    }
}

// The default name in English, one key a language, the icon by its path.
TEST(DesktopEntry, NamesItInEveryLanguageAndShowsTheIcon) {
    // The fields are the name, the English name, the translations and the icon. The English name
    // wins the plain Name key, and the space that ends the Chinese one must come out as \s.
    const ShortcutLabel label{
        "Foo deinstallieren",
        "Uninstall Foo",
        {{"de", "Foo deinstallieren"}, {"zh_TW", wxString::FromUTF8("解除安裝 Foo ")}},
        "/opt/Foo/icon.png"};
    EXPECT_EQ(DesktopEntryText("/opt/Foo/Uninstall.exe", label),
              "[Desktop Entry]\nType=Application\nName=Uninstall Foo\nName[de]=Foo "
              "deinstallieren\nName[zh_TW]=解除安裝 Foo\\s\nIcon=/opt/Foo/icon.png\n"
              "Exec=\"/opt/Foo/Uninstall.exe\"\nPath=/opt/Foo\n");
}

TEST(WriteShortcut, WritesEntriesThatValidate) {
    if (!HasTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is missing";
    TempFolder tmp;
    const char* const targets[] = {
        "/opt/Foo/bin/foo",
        "/opt/My App/bin/run me",
        "/opt/\"q\" $HOME `id`/x",
        "/opt/back\\slash/x",
        "/opt/100%/x",
        "/opt/日本語/ü",
        "/opt/semi;colon/a'b",
    };
    int n = 0;
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        // The number gives each target a file of its own, which the count at the end relies on.
        const fs::path link = tmp / ("entry " + std::to_string(++n));
        const ShortcutLabel label{
            " Name; with \\ odd ",
            "Uninstall Name",
            {{"de", "Name deinstallieren"}, {"zh_CN", wxString::FromUTF8(" 卸载 ; ")}},
            wxString::FromUTF8(target) + ".png"};
        const Error error = WriteShortcut(wxString::FromUTF8(target), Wx(link), label);
        ASSERT_FALSE(error) << ErrorText(error);
        // WriteShortcut takes the path without the extension and adds it itself.
        const fs::path file = link.string() + ".desktop";
        ASSERT_TRUE(fs::is_regular_file(file));
        const auto [status, output] = RunShell("desktop-file-validate " + Quoted(file));
        EXPECT_EQ(status, 0) << output;
        // A zero status alone does not pass: the word "error" in the output fails the case too.
        EXPECT_EQ(output.find("error"), std::string::npos) << output;
    }
    EXPECT_EQ(ShortcutExtension(), ".desktop");
    EXPECT_EQ(TreeOf(tmp.path()).size(), std::size(targets));  // no temporary left
}

TEST(WriteShortcut, ReplacesAnEarlierEntryAndReportsAMissingFolder) {
    TempFolder tmp;
    WriteFile(tmp / "Foo.desktop", "old");
    ASSERT_FALSE(WriteShortcut("/opt/Foo/foo", Wx(tmp / "Foo"), Named("Foo")));
    EXPECT_NE(ReadFile(tmp / "Foo.desktop").find("Exec=\"/opt/Foo/foo\""), std::string::npos);

    // The folder of the entry is not created on the way; the caller gets the system's ENOENT.
    EXPECT_EQ(WriteShortcut("/opt/Foo/foo", Wx(tmp / "missing/Foo"), Named("Foo")),
              Error::System(Error::Operation::Create, ENOENT));
}

// GLib's launcher starts exactly the target, in its folder, however odd the
// path; the program reports where it ran and as what.
TEST(WriteShortcut, GLibLaunchesExactlyTheTargetInItsFolder) {
    if (!HasTool("gio")) GTEST_SKIP() << "gio is missing";
    for (const char* name : {"my \"apps\" $HOME `id` 'x'", "100% sure %f %%u"}) {
        SCOPED_TRACE(name);
        TempFolder tmp;
        const fs::path folder = tmp / name;
        // The "%U" is part of the file name. Left unescaped, it would be read as a field code and
        // the launcher would look for another path.
        const fs::path program = folder / "run me %U";
        const fs::path report = tmp / "report";
        // The script writes its folder, its own path and its argument count to a temporary file,
        // then renames it, so the loop below cannot read half a report. It needs mode 0755 to be
        // started as a program.
        WriteFile(program,
                  "#!/bin/sh\npwd > \"$OSTREL_REPORT.tmp\"\necho \"$0 $#\" >> "
                  "\"$OSTREL_REPORT.tmp\"\nmv \"$OSTREL_REPORT.tmp\" \"$OSTREL_REPORT\"\n",
                  0755);
        ASSERT_FALSE(WriteShortcut(Wx(program), Wx(tmp / "Run"), Named("Run")));

        // Set before the launch so that the program inherits it; the script has no other way to
        // learn where to report.
        ScopedEnv reportPath("OSTREL_REPORT", report.string());
        // Launching from "/" makes sure that the reported folder comes from the entry's Path and
        // not from the shell's working folder.
        const auto [status, output] = RunShell("cd / && gio launch " + Quoted(tmp / "Run.desktop"));
        ASSERT_EQ(status, 0) << output;
        // The program may still be running when gio returns, so the report gets up to 100 waits of
        // 50 ms, about five seconds. If it never appears, the comparison below fails.
        for (int i = 0; i < 100 && !fs::exists(report); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Started as itself, without arguments, in its own folder.
        EXPECT_EQ(ReadFile(report), folder.string() + "\n" + program.string() + " 0\n");
    }
}
