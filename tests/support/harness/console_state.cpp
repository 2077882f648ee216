// Writes the console's input and output modes, code pages and cursor shape
// to the file named by its argument, so that a test can compare them
// before and after a program ran in the same console. Windows only.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    DWORD in_mode = 0;
    DWORD out_mode = 0;
    CONSOLE_CURSOR_INFO cursor{};
    if (!GetConsoleMode(in, &in_mode) || !GetConsoleMode(out, &out_mode) || !GetConsoleCursorInfo(out, &cursor))
        return 1;
    std::FILE* f = std::fopen(argv[1], "w");
    if (f == nullptr) return 1;
    std::fprintf(f, "input mode %#lx\noutput mode %#lx\ninput code page %u\noutput code page %u\ncursor %lu %d\n",
                 in_mode, out_mode, GetConsoleCP(), GetConsoleOutputCP(), cursor.dwSize, cursor.bVisible);
    return std::fclose(f) == 0 ? 0 : 1;
}
