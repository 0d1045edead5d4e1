// Memory running out inside a C-style call of the platform: the call answers with its own failure
// value (with ERROR_NOT_ENOUGH_MEMORY where the call reports through the last error), lets no
// exception out, leaves nothing half done, and the same call succeeds once memory is back; a
// first call that fails this way does not spoil the calls after it.
//
// Every entry of kCalls is driven the same way: with the allocator armed to fail the k-th
// allocation of this thread, for k = 1, 2, … until the call completes without reaching the k-th
// allocation. At each k the call must either fail as its outcome says or succeed whole (an
// allocation it can do without, a repaint say, may fail), and then succeed again with memory
// back. Each entry runs as a case of its own, so a first-time path (a class registered on first
// use, a device list read once) meets the failure in a fresh process.
//
// A new entry point joins by adding one row to kCalls:
//   name     what the case is called;
//   call     the call, made with the allocator armed, its result returned as an integer (Value);
//   outcome  how that result (or the state it left, read disarmed) tells a whole success from the
//            call's failure: Not(failure value) for most, Equals(success, failure) for codes;
//   error    whether the failure sets ERROR_NOT_ENOUGH_MEMORY as the last error;
//   release  what gives back a success (a window destroyed, a handle closed), disarmed;
//   prepare  what the call needs anew before each attempt (a message posted), disarmed.
// What every call may use (windows, a device context, devices, files) is made once in Scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

#include <unistd.h>

#include "CountingAllocator.h"
#include "tessak/CKyUI.h"
#include "tessak/platform/afxwin.h"
#include "tessak/platform/controls.h"
#include "tessak/platform/presenter.h"
#include "tessak/platform/resources.h"
#include "tessak/platform/test_pattern.h"
#include "tessak/platform/vfw.h"
#include "tessak/platform/virtual_audio.h"
#include "tessak/platform/windows.h"

namespace {

namespace tp = tessak::platform;
using Result = std::intptr_t;

template <class T>
Result Value(T result) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<Result>(result);
    else
        return static_cast<Result>(result);
}

class FrameworkChild : public CWnd {};

// What the calls work on, made once per process with memory to spare.
struct Scene {
    // Naming the library's global object keeps the library loaded, and its resources in the
    // chain.
    const CKyUI* ui = &KyUI;
    HWND window = nullptr;
    HWND list = nullptr;
    HWND edit = nullptr;
    HWND combo = nullptr;
    HANDLE mappedFile = nullptr;
    HANDLE mapping = nullptr;
    HWND victim = nullptr;
    HWND capture = nullptr;
    HDC dc = nullptr;
    HINSTANCE library = nullptr;
    std::filesystem::path folder;
    std::string file;
    std::string png;
    CWnd parent;
    FrameworkChild child;
    std::shared_ptr<tp::RecordingPresenter> boxes = std::make_shared<tp::RecordingPresenter>();

    Scene() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.lpszClassName = "AllocationFailureScene";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "AllocationFailureScene", "scene", WS_OVERLAPPEDWINDOW, 0, 0,
                                 320, 240, nullptr, nullptr, nullptr, nullptr);
        parent.Attach(window);
        list = Child("LISTBOX", 0);
        edit = Child("EDIT", ES_MULTILINE);
        combo = Child("COMBOBOX", CBS_DROPDOWNLIST);
        dc = GetDC(window);
        library = tp::FindResourceModuleInChain(MAKEINTRESOURCEA(135), RT_MENU);
        tp::SetWaveDeviceOrder(tp::WaveDeviceOrder::VirtualOnly);
        tp::InstallVirtualWaveIn({.name = "in"});
        tp::InstallVirtualWaveOut({.name = "out"});
        tp::SetMessageBoxPresenter(boxes);
        folder = std::filesystem::temp_directory_path() /
                 ("allocation-failure-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        file = (folder / "file").string();
        png = (folder / "surface.png").string();
        mappedFile = CreateFileA((folder / "mapped").string().c_str(), GENERIC_READ | GENERIC_WRITE,
                                 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        mapping = CreateFileMappingA(mappedFile, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
        tp::UseTestPattern({});
    }
    ~Scene() {
        CloseHandle(mapping);
        CloseHandle(mappedFile);
        parent.Detach();
        DestroyWindow(window);
        std::filesystem::remove_all(folder);
    }

    HWND Child(const char* className, DWORD style) const {
        return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 100,
                               window, nullptr, nullptr, nullptr);
    }
};

std::unique_ptr<Scene> scene;

Scene& TheScene() {
    if (!scene) scene = std::make_unique<Scene>();
    return *scene;
}

// The scene goes while the thread and its windows are still there to take it apart.
class SceneTeardown : public ::testing::Environment {
public:
    void TearDown() override { scene.reset(); }
};
[[maybe_unused]] const auto* const teardown =
    ::testing::AddGlobalTestEnvironment(new SceneTeardown);

constexpr WAVEFORMATEX kMono16{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};

enum class LastError { NotEnoughMemory, Untouched };
// Where the call is made: on the thread that owns the scene, or on a thread of its own that has
// never called the platform (so its first use of a queue meets the failure).
enum class OnThread { Scene, Fresh };

// How a call's result tells success from the failure of memory running out.
struct Outcome {
    std::function<bool(Scene&, Result)> succeeded;
    std::function<bool(Scene&, Result)> failed;
};

struct Call {
    const char* name;
    std::function<Result(Scene&)> call;
    Outcome outcome;
    LastError error = LastError::NotEnoughMemory;
    std::function<void(Scene&, Result)> release = [](Scene&, Result) {};
    std::function<void(Scene&)> prepare = [](Scene&) {};
    OnThread thread = OnThread::Scene;
};

// The common outcome: one failure value, anything else is success.
Outcome Not(Result failure) {
    return {[failure](Scene&, Result result) { return result != failure; },
            [failure](Scene&, Result result) { return result == failure; }};
}
Outcome Equals(Result success, Result failure) {
    return {[success](Scene&, Result result) { return result == success; },
            [failure](Scene&, Result result) { return result == failure; }};
}
const Outcome kWaveResult = Equals(MMSYSERR_NOERROR, MMSYSERR_NOMEM);

// The edit control's length before the call, so an append shows as whole or not at all.
int editLength = 0;
constexpr int kAppended = 10;

const auto destroyWindow = [](Scene&, Result window) {
    DestroyWindow(reinterpret_cast<HWND>(window));
};
const auto deleteObject = [](Scene&, Result object) {
    DeleteObject(reinterpret_cast<HGDIOBJ>(object));
};
const auto closeHandle = [](Scene&, Result handle) {
    CloseHandle(reinterpret_cast<HANDLE>(handle));
};

Call ControlCreation(const char* className) {
    return {className, [className](Scene& scene) { return Value(scene.Child(className, 0)); },
            Not(0), LastError::NotEnoughMemory, destroyWindow};
}

struct WaveHandle {
    HWAVEIN in = nullptr;
    HWAVEOUT out = nullptr;
};
WaveHandle wave;

// Every pop-up item of the menu, at every depth, opens its menu: none was left out.
bool WholeMenu(HMENU menu) {
    for (int i = 0;; ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state == 0xFFFFFFFF) return true;
        if (!(state & MF_POPUP) && GetMenuItemID(menu, i) != 0xFFFFFFFF) continue;
        HMENU popup = GetSubMenu(menu, i);
        if (!popup || !WholeMenu(popup)) return false;
    }
}

INT_PTR CALLBACK EndingAtOnce(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) EndDialog(dialog, 7);
    return message == WM_INITDIALOG;
}

DWORD WINAPI Finishing(LPVOID) {
    return 0;
}

// A window made beforehand, for a call that destroys or drives it.
const auto makeVictim = [](Scene& scene) { scene.victim = scene.Child("STATIC", 0); };
const auto makeCapture = [](Scene& scene) {
    scene.capture = capCreateCaptureWindowA("capture", WS_CHILD, 0, 0, 160, 120, scene.window, 0);
};
const auto destroyCapture = [](Scene& scene, Result) { DestroyWindow(scene.capture); };

void PrintTo(const Call& call, std::ostream* out) {
    *out << call.name;
}

const Call kCalls[] = {
    {"waveInGetNumDevs", [](Scene&) { return Value(waveInGetNumDevs()); }, Not(0),
     LastError::Untouched},
    {"waveOutGetNumDevs", [](Scene&) { return Value(waveOutGetNumDevs()); }, Not(0),
     LastError::Untouched},
    {"waveInGetDevCapsA",
     [](Scene&) {
         WAVEINCAPSA caps{};
         return Value(waveInGetDevCapsA(0, &caps, sizeof caps));
     },
     kWaveResult, LastError::Untouched},
    {"waveInOpen",
     [](Scene&) {
         const MMRESULT result = waveInOpen(&wave.in, 0, &kMono16, 0, 0, CALLBACK_NULL);
         return Value(result == MMSYSERR_NOERROR && !wave.in ? MMSYSERR_ERROR : result);
     },
     kWaveResult, LastError::Untouched, [](Scene&, Result) { waveInClose(wave.in); }},
    {"waveOutOpen",
     [](Scene&) {
         const MMRESULT result = waveOutOpen(&wave.out, 0, &kMono16, 0, 0, CALLBACK_NULL);
         return Value(result == MMSYSERR_NOERROR && !wave.out ? MMSYSERR_ERROR : result);
     },
     kWaveResult, LastError::Untouched, [](Scene&, Result) { waveOutClose(wave.out); }},
    {"GetDC", [](Scene& scene) { return Value(GetDC(scene.window)); }, Not(0),
     LastError::NotEnoughMemory,
     [](Scene& scene, Result dc) { ReleaseDC(scene.window, reinterpret_cast<HDC>(dc)); }},
    {"CreateSolidBrush", [](Scene&) { return Value(CreateSolidBrush(RGB(1, 2, 3))); }, Not(0),
     LastError::NotEnoughMemory, deleteObject},
    {"CreateFontA",
     [](Scene&) {
         return Value(CreateFontA(-13, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0,
                                  0, "Sans"));
     },
     Not(0), LastError::NotEnoughMemory, deleteObject},
    {"TextOutA", [](Scene& scene) { return Value(TextOutA(scene.dc, 2, 2, "Trying", 6)); },
     Not(FALSE)},
    {"DrawTextA",
     [](Scene& scene) {
         RECT rect{0, 0, 200, 100};
         return Value(DrawTextA(scene.dc, "two\nlines", -1, &rect, DT_LEFT));
     },
     Not(0)},
    {"GetTextExtentPoint32A",
     [](Scene& scene) {
         SIZE size{};
         return Value(GetTextExtentPoint32A(scene.dc, "extent", 6, &size));
     },
     Not(FALSE)},
    {"SetWindowTextA",
     [](Scene& scene) { return Value(SetWindowTextA(scene.window, "a caption long enough")); },
     Not(FALSE)},
    {"InvalidateRect",
     [](Scene& scene) { return Value(InvalidateRect(scene.window, nullptr, TRUE)); }, Not(FALSE)},
    {"UpdateWindow", [](Scene& scene) { return Value(UpdateWindow(scene.window)); }, Not(FALSE),
     LastError::NotEnoughMemory, [](Scene&, Result) {},
     [](Scene& scene) { InvalidateRect(scene.window, nullptr, TRUE); }},
    {"SaveWindowSurfacePng",
     [](Scene& scene) { return Value(SaveWindowSurfacePng(scene.window, scene.png.c_str())); },
     Not(FALSE)},
    {"LB_ADDSTRING",
     [](Scene& scene) {
         return Value(SendMessageA(scene.list, LB_ADDSTRING, 0, Value("an item")));
     },
     Outcome{[](Scene&, Result index) { return index >= 0; },
             [](Scene&, Result index) { return index == LB_ERRSPACE; }},
     LastError::Untouched},
    {"EM_REPLACESEL",
     [](Scene& scene) {
         return SendMessageA(scene.edit, EM_REPLACESEL, FALSE, Value("appended\r\n"));
     },
     Outcome{[](Scene& scene, Result) {
                 return GetWindowTextLengthA(scene.edit) == editLength + kAppended;
             },
             [](Scene& scene, Result) { return GetWindowTextLengthA(scene.edit) == editLength; }},
     LastError::Untouched, [](Scene&, Result) {},
     [](Scene& scene) { editLength = GetWindowTextLengthA(scene.edit); }},
    ControlCreation("BUTTON"),
    ControlCreation("STATIC"),
    ControlCreation("EDIT"),
    ControlCreation("LISTBOX"),
    ControlCreation("COMBOBOX"),
    ControlCreation("msctls_progress32"),
    {"CreateWindowExA",
     [](Scene&) {
         return Value(CreateWindowExA(0, "AllocationFailureScene", "top", WS_OVERLAPPEDWINDOW, 0, 0,
                                      200, 100, nullptr, nullptr, nullptr, nullptr));
     },
     Not(0), LastError::NotEnoughMemory, destroyWindow},
    {"capCreateCaptureWindowA",
     [](Scene& scene) {
         return Value(
             capCreateCaptureWindowA("capture", WS_CHILD, 0, 0, 160, 120, scene.window, 0));
     },
     Not(0), LastError::NotEnoughMemory, destroyWindow},
    {"DispatchMessageA",
     [](Scene& scene) {
         const MSG msg{scene.window, WM_SETTEXT, 0, Value("a dispatched caption"), 0, {0, 0}};
         return Value(DispatchMessageA(&msg));
     },
     Not(FALSE)},
    {"PostMessageA", [](Scene& scene) { return Value(PostMessageA(scene.window, WM_USER, 1, 2)); },
     Not(FALSE)},
    {"PeekMessageA",
     [](Scene&) {
         MSG msg{};
         return Value(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
     },
     Not(FALSE), LastError::NotEnoughMemory, [](Scene&, Result) {},
     [](Scene& scene) { PostMessageA(scene.window, WM_USER, 1, 2); }},
    {"SetTimer", [](Scene& scene) { return Value(SetTimer(scene.window, 7, 1000, nullptr)); },
     Not(0), LastError::NotEnoughMemory, [](Scene& scene, Result) { KillTimer(scene.window, 7); }},
    {"RegisterClassA",
     [](Scene&) {
         WNDCLASSA windowClass{};
         windowClass.lpfnWndProc = &DefWindowProcA;
         windowClass.lpszClassName = "AllocationFailureClass";
         return Value(RegisterClassA(&windowClass));
     },
     Not(0), LastError::NotEnoughMemory,
     [](Scene&, Result) { UnregisterClassA("AllocationFailureClass", nullptr); }},
    {"CreateEventA", [](Scene&) { return Value(CreateEventA(nullptr, TRUE, FALSE, nullptr)); },
     Not(0), LastError::NotEnoughMemory, closeHandle},
    {"CreateFileA",
     [](Scene& scene) {
         return Value(CreateFileA(scene.file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
     },
     Outcome{[](Scene&, Result file) { return file != Value(INVALID_HANDLE_VALUE) && file != 0; },
             [](Scene&, Result file) { return file == Value(INVALID_HANDLE_VALUE); }},
     LastError::NotEnoughMemory, closeHandle},
    {"LoadMenuA",
     [](Scene& scene) { return Value(LoadMenuA(scene.library, MAKEINTRESOURCEA(135))); },
     Outcome{[](Scene&, Result menu) { return menu && WholeMenu(reinterpret_cast<HMENU>(menu)); },
             [](Scene&, Result menu) { return menu == 0; }},
     LastError::NotEnoughMemory,
     [](Scene&, Result menu) { DestroyMenu(reinterpret_cast<HMENU>(menu)); }},
    {"LoadIconA",
     [](Scene& scene) { return Value(LoadIconA(scene.library, MAKEINTRESOURCEA(132))); }, Not(0),
     LastError::NotEnoughMemory,
     [](Scene&, Result icon) { DestroyIcon(reinterpret_cast<HICON>(icon)); }},
    {"CreateDialogParamA",
     [](Scene& scene) {
         return Value(
             CreateDialogParamA(scene.library, MAKEINTRESOURCEA(130), nullptr, nullptr, 0));
     },
     Not(0), LastError::NotEnoughMemory, destroyWindow},
    {"MessageBoxA", [](Scene&) { return Value(MessageBoxA(nullptr, "text", "caption", MB_OK)); },
     Not(0)},
    {"GetFileVersionInfoSizeA",
     [](Scene&) { return Value(GetFileVersionInfoSizeA("tessak.DLL", nullptr)); }, Not(0)},
    {"GetMessageA",
     [](Scene&) {
         MSG msg{};
         return Value(GetMessageA(&msg, nullptr, WM_USER, WM_USER));
     },
     Equals(TRUE, -1), LastError::NotEnoughMemory, [](Scene&, Result) {},
     [](Scene& scene) { PostMessageA(scene.window, WM_USER, 1, 2); }},
    {"PostMessageA on a thread with no queue yet",
     [](Scene&) { return Value(PostMessageA(nullptr, WM_USER, 0, 0)); }, Not(FALSE),
     LastError::NotEnoughMemory, [](Scene&, Result) {}, [](Scene&) {}, OnThread::Fresh},
    {"DispatchMessageA of WM_PAINT",
     [](Scene& scene) {
         const MSG msg{scene.window, WM_PAINT, 0, 0, 0, {0, 0}};
         DispatchMessageA(&msg);
         return Value(GetUpdateRect(scene.window, nullptr, FALSE));
     },
     // Painted, or still waiting to be painted.
     Outcome{[](Scene&, Result invalid) { return invalid == FALSE; },
             [](Scene&, Result invalid) { return invalid == TRUE; }},
     LastError::Untouched, [](Scene&, Result) {},
     [](Scene& scene) { InvalidateRect(scene.window, nullptr, TRUE); }},
    {"PostThreadMessageA",
     [](Scene&) { return Value(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 1, 0, 0)); },
     Not(FALSE)},
    {"WM_SETTEXT",
     [](Scene& scene) {
         return SendMessageA(scene.window, WM_SETTEXT, 0, Value("a caption sent as a message"));
     },
     Not(FALSE)},
    {"SetWindowTextA of an edit control",
     [](Scene& scene) { return Value(SetWindowTextA(scene.edit, "a new text\r\nof two lines")); },
     Not(FALSE), LastError::Untouched},
    {"CB_ADDSTRING",
     [](Scene& scene) {
         return Value(SendMessageA(scene.combo, CB_ADDSTRING, 0, Value("a choice")));
     },
     Outcome{[](Scene&, Result index) { return index >= 0; },
             [](Scene&, Result index) { return index == CB_ERRSPACE; }},
     LastError::Untouched},
    {"LB_INSERTSTRING",
     [](Scene& scene) {
         return Value(SendMessageA(scene.list, LB_INSERTSTRING, 0, Value("a first item")));
     },
     Outcome{[](Scene&, Result index) { return index >= 0; },
             [](Scene&, Result index) { return index == LB_ERRSPACE; }},
     LastError::Untouched},
    {"BeginPaint",
     [](Scene& scene) {
         PAINTSTRUCT paint{};
         return Value(BeginPaint(scene.window, &paint));
     },
     Not(0), LastError::NotEnoughMemory,
     [](Scene& scene, Result dc) {
         PAINTSTRUCT paint{};
         paint.hdc = reinterpret_cast<HDC>(dc);
         EndPaint(scene.window, &paint);
     },
     [](Scene& scene) { InvalidateRect(scene.window, nullptr, TRUE); }},
    {"GetTextMetricsA",
     [](Scene& scene) {
         TEXTMETRICA metrics{};
         return Value(GetTextMetricsA(scene.dc, &metrics));
     },
     Not(FALSE)},
    {"SetWindowPos",
     [](Scene& scene) {
         RECT client{};
         GetClientRect(scene.window, &client);
         return Value(SetWindowPos(scene.window, nullptr, 0, 0, 340 - client.right % 2, 250,
                                   SWP_NOMOVE | SWP_NOZORDER));
     },
     Not(FALSE)},
    {"DestroyWindow", [](Scene& scene) { return Value(DestroyWindow(scene.victim)); }, Not(FALSE),
     LastError::NotEnoughMemory, [](Scene&, Result) {}, makeVictim},
    {"DialogBoxParamA",
     [](Scene& scene) {
         return DialogBoxParamA(scene.library, MAKEINTRESOURCEA(130), scene.window, &EndingAtOnce,
                                0);
     },
     Equals(7, -1)},
    {"WM_CAP_DRIVER_CONNECT",
     [](Scene& scene) { return SendMessageA(scene.capture, WM_CAP_DRIVER_CONNECT, 0, 0); },
     Not(FALSE), LastError::Untouched, destroyCapture, makeCapture},
    {"CreateThread",
     [](Scene&) { return Value(CreateThread(nullptr, 0, &Finishing, nullptr, 0, nullptr)); },
     Not(0), LastError::NotEnoughMemory,
     [](Scene&, Result thread) {
         WaitForSingleObject(reinterpret_cast<HANDLE>(thread), INFINITE);
         CloseHandle(reinterpret_cast<HANDLE>(thread));
     }},
    {"CreateFileMappingA",
     [](Scene& scene) {
         return Value(
             CreateFileMappingA(scene.mappedFile, nullptr, PAGE_READWRITE, 0, 4096, nullptr));
     },
     Not(0), LastError::NotEnoughMemory, closeHandle},
    {"MapViewOfFile",
     [](Scene& scene) { return Value(MapViewOfFile(scene.mapping, FILE_MAP_WRITE, 0, 0, 0)); },
     Not(0), LastError::NotEnoughMemory,
     [](Scene&, Result view) { UnmapViewOfFile(reinterpret_cast<LPCVOID>(view)); }},
    {"FormatMessageA",
     [](Scene&) {
         char text[256];
         return Value(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0,
                                     text, sizeof text, nullptr));
     },
     Not(0)},
    {"LocalAlloc", [](Scene&) { return Value(LocalAlloc(LMEM_FIXED, 64)); }, Not(0),
     LastError::NotEnoughMemory,
     [](Scene&, Result block) { LocalFree(reinterpret_cast<HLOCAL>(block)); }},
    {"FindResourceA",
     [](Scene& scene) {
         return Value(FindResourceA(scene.library, MAKEINTRESOURCEA(130), RT_DIALOG));
     },
     Not(0)},
    {"FindResourceModuleInChain",
     [](Scene&) { return Value(tp::FindResourceModuleInChain(MAKEINTRESOURCEA(130), RT_DIALOG)); },
     Not(0)},
    {"GetFileVersionInfoA",
     [](Scene&) {
         static char block[4096];
         return Value(GetFileVersionInfoA("tessak.DLL", 0, sizeof block, block));
     },
     Not(FALSE)},
    // A framework class, not a C-style call: memory running out may also come out as the
    // framework's memory exception.
    {"CWnd::Create",
     [](Scene& scene) {
         return Value(
             scene.child.Create(nullptr, "child", WS_CHILD, RECT{0, 0, 10, 10}, &scene.parent, 1));
     },
     Not(FALSE), LastError::Untouched, [](Scene& scene, Result) { scene.child.DestroyWindow(); }},
};

// What one armed attempt gave.
struct Attempt {
    Result result = 0;
    DWORD error = 0;
    bool reachedFailure = false;
    bool frameworkException = false;
    bool escaped = false;
};

class EveryAllocation : public ::testing::TestWithParam<Call> {
protected:
    static void RunOn(OnThread thread, const std::function<void()>& run) {
        if (thread == OnThread::Scene) return run();
        std::thread fresh(run);
        fresh.join();
    }

    Attempt Armed(int failing) {
        const Call& entry = GetParam();
        entry.prepare(TheScene());
        Attempt attempt;
        RunOn(entry.thread, [&] { attempt = Try(failing); });
        return attempt;
    }

    Attempt Try(int failing) {
        const Call& entry = GetParam();
        Scene& scene = TheScene();
        SetLastError(0);
        Attempt attempt;
        try {
            tessak::test::ArmedAllocator allocator(failing);
            attempt.result = entry.call(scene);
            attempt.reachedFailure = allocator.Failed();
        } catch (CException* exception) {
            attempt.reachedFailure = attempt.frameworkException = true;
            EXPECT_TRUE(exception->IsKindOf(RUNTIME_CLASS(CMemoryException)));
            exception->Delete();
        } catch (const std::exception& exception) {
            attempt.reachedFailure = attempt.escaped = true;
            ADD_FAILURE() << entry.name << " let " << typeid(exception).name()
                          << " out at allocation " << failing;
        }
        attempt.error = GetLastError();
        return attempt;
    }

    void ExpectFailure(const Attempt& attempt, int failing) {
        const Call& entry = GetParam();
        if (attempt.escaped) return;
        if (attempt.frameworkException) {
            EXPECT_STREQ(entry.name, "CWnd::Create") << "only the framework throws";
            return;
        }
        // An allocation a call can do without (a repaint, say) may fail and leave it a success.
        Scene& scene = TheScene();
        if (entry.outcome.succeeded(scene, attempt.result)) return Release(attempt);
        EXPECT_TRUE(entry.outcome.failed(scene, attempt.result))
            << entry.name << " answered " << attempt.result << " with allocation " << failing
            << " failed";
        if (entry.error == LastError::NotEnoughMemory) {
            EXPECT_EQ(attempt.error, DWORD{ERROR_NOT_ENOUGH_MEMORY})
                << entry.name << " at allocation " << failing;
        }
        Release(attempt);
    }

    // Memory back: the call works, whatever the failure before it left behind.
    void ExpectSuccess(int failing) {
        const Call& entry = GetParam();
        Scene& scene = TheScene();
        entry.prepare(scene);
        Attempt again;
        RunOn(entry.thread, [&] {
            again.result = entry.call(scene);
            again.error = GetLastError();
        });
        EXPECT_TRUE(entry.outcome.succeeded(scene, again.result))
            << entry.name << " failed with memory back after allocation " << failing
            << " failed; error " << again.error;
        Release(again);
    }

    void Release(const Attempt& attempt) {
        const Call& entry = GetParam();
        if (!attempt.frameworkException && !attempt.escaped &&
            entry.outcome.succeeded(TheScene(), attempt.result))
            entry.release(TheScene(), attempt.result);
    }
};

TEST_P(EveryAllocation, FailsWithItsOwnValueAndRecovers) {
    TheScene();
    for (int failing = 1;; ++failing) {
        const Attempt attempt = Armed(failing);
        if (!attempt.reachedFailure) {
            EXPECT_TRUE(GetParam().outcome.succeeded(TheScene(), attempt.result))
                << GetParam().name << " failed with no allocation failed";
            Release(attempt);
            break;
        }
        ExpectFailure(attempt, failing);
        ExpectSuccess(failing);
    }
}

std::string NameOf(const ::testing::TestParamInfo<Call>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(CStyleCalls, EveryAllocation, ::testing::ValuesIn(kCalls), NameOf);

// A client's procedure that throws: its exception is the client's, and comes out of the call
// that ran the procedure as it was thrown, however deep inside the layer the procedure ran; the
// layer's own failures are still answered with failure values afterwards.
struct ClientError {
    UINT message;
};

// The window whose WM_CREATE threw last.
HWND brokenOff = nullptr;

LRESULT CALLBACK ThrowingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) brokenOff = window;
    if (message == WM_USER || message == WM_CREATE) throw ClientError{message};
    return DefWindowProcA(window, message, wParam, lParam);
}

struct Throwing {
    const char* name;
    UINT message;
    std::function<void(HWND)> call;
};

const Throwing kThrowing[] = {
    {"SendMessageA", WM_USER, [](HWND window) { SendMessageA(window, WM_USER, 0, 0); }},
    {"DispatchMessageA", WM_USER,
     [](HWND window) {
         const MSG msg{window, WM_USER, 0, 0, 0, {0, 0}};
         DispatchMessageA(&msg);
     }},
    {"CallWindowProcA", WM_USER,
     [](HWND window) { CallWindowProcA(&ThrowingProcedure, window, WM_USER, 0, 0); }},
    {"SendDlgItemMessageA", WM_USER,
     [](HWND window) { SendDlgItemMessageA(GetParent(window), 5, WM_USER, 0, 0); }},
    {"CreateWindowExA", WM_CREATE,
     [](HWND window) {
         CreateWindowExA(0, "AllocationFailureThrowing", "", WS_CHILD, 0, 0, 10, 10,
                         GetParent(window), nullptr, nullptr, nullptr);
     }},
};

TEST(ClientExceptions, ComeOutOfTheCallThatRanTheProcedure) {
    Scene& scene = TheScene();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &ThrowingProcedure;
    windowClass.lpszClassName = "AllocationFailureThrowing";
    RegisterClassA(&windowClass);
    // A WM_CREATE that throws leaves no window behind, so this one is made by the scene's class
    // and given the throwing procedure afterwards.
    HWND window = CreateWindowExA(0, "AllocationFailureScene", "", WS_CHILD, 0, 0, 10, 10,
                                  scene.window, reinterpret_cast<HMENU>(5), nullptr, nullptr);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ThrowingProcedure));
    for (const Throwing& entry : kThrowing) {
        try {
            entry.call(window);
            ADD_FAILURE() << entry.name << " kept the client's exception";
        } catch (const ClientError& error) {
            EXPECT_EQ(error.message, entry.message) << entry.name;
        }
        if (entry.message == WM_CREATE) {
            EXPECT_FALSE(IsWindow(brokenOff)) << "left half made";
        }
        tessak::test::ArmedAllocator allocator(1);
        EXPECT_EQ(GetDC(scene.window), nullptr) << "after " << entry.name;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_ENOUGH_MEMORY}) << "after " << entry.name;
    }
    DestroyWindow(window);
}

} // namespace
