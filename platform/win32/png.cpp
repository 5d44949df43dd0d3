/*
 * Renders the frame a VGA state shows and encodes it as an 8-bit indexed PNG in memory before a
 * byte reaches the disk. writeFramePng gets the picture as palette indices, passes them with the
 * DAC to encodeIndexedPng, and hands the finished bytes to files::writeWholeFile. The encoder
 * calls share one HRESULT: after a failure the later calls are skipped, and `step` still names the
 * stage that failed. The imaging factory and the text pixel buffer are function statics that stay
 * in place between calls.
 */
#include "platform/win32/png.h"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include "platform/files/outputs.h"
#include "platform/files/system_message_win32.h"
#include "platform/vga/dac.h"
#include "platform/vga/textscreen.h"

namespace win32 {
namespace {

// One reference to a COM object, released at the end of its scope.
template <typename T> class Com {
  public:
    Com() = default;
    // A copy would hold the same pointer without an AddRef, and both destructors would release it.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        // Still null when the call that should have filled it failed or was skipped.
        if (p != nullptr) {
            p->Release();
        }
    }
    T* operator->() const { return p; }
    T* get() const { return p; }
    // Lets a COM call store its new reference here. Nothing held before is released, so pass it
    // only from an empty holder.
    T** out() { return &p; }

  private:
    T* p = nullptr;
};

std::string failed(const char* what, HRESULT result) {
    return std::string(what) + ": " + files::systemMessage(static_cast<DWORD>(result));
}

// The imaging factory, made on the first screenshot and kept for the run
// (COM started on this thread for it).
IWICImagingFactory* imagingFactory(std::string& error) {
    static IWICImagingFactory* factory = nullptr;
    // Runs once, so a failure is kept too: later calls report the same result without trying
    // again.
    static HRESULT made = [] {
        const HRESULT started =
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // RPC_E_CHANGED_MODE means COM already runs on this thread in another mode, which is
        // enough to go on.
        if (FAILED(started) && started != RPC_E_CHANGED_MODE) {
            return started;
        }
        return CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&factory));
    }();
    if (FAILED(made)) {
        error = failed("the Windows Imaging Component is not available", made);
        return nullptr;
    }
    return factory;
}

} // namespace

bool encodeIndexedPng(int width, int height, const uint8_t* indices, const uint8_t dac[768],
                      std::string& png, std::string& error) {
    IWICImagingFactory* factory = imagingFactory(error);
    if (factory == nullptr) {
        return false;
    }
    // Released in reverse order, so the encoder and the frame let go before the stream they write
    // to.
    Com<IStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> frameOptions;
    Com<IWICPalette> palette;
    // TRUE gives the memory block to the stream, which frees it on its last release; nothing here
    // frees it.
    HRESULT r = CreateStreamOnHGlobal(nullptr, TRUE, stream.out());
    if (FAILED(r)) {
        error = failed("no memory for the PNG file", r);
        return false;
    }
    const char* step = "cannot make a PNG encoder";
    r = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
    if (SUCCEEDED(r)) {
        r = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    }
    if (SUCCEEDED(r)) {
        r = encoder->CreateNewFrame(frame.out(), frameOptions.out());
    }
    if (SUCCEEDED(r)) {
        r = frame->Initialize(frameOptions.get());
    }
    if (SUCCEEDED(r)) {
        step = "cannot set the picture's size";
        r = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
    }
    // SetPixelFormat writes back the format the encoder will really use, and can succeed with a
    // different one, hence the comparison after it.
    WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
    if (SUCCEEDED(r)) {
        step = "cannot write 8-bit indexed pixels";
        r = frame->SetPixelFormat(&format);
    }
    if (SUCCEEDED(r) && !IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) {
        error = "the PNG encoder does not take 8-bit indexed pixels";
        return false;
    }
    // The DAC, each entry opaque: 0xAARRGGBB.
    const vga::DacColours colours = vga::expandDac(dac);
    WICColor entries[256];
    for (int i = 0; i < 256; ++i) {
        // For example, red 255, green 128, blue 0 gives 0xFFFF8000.
        entries[i] = 0xFF000000u | uint32_t{colours[i][0]} << 16 | uint32_t{colours[i][1]} << 8 |
                     colours[i][2];
    }
    if (SUCCEEDED(r)) {
        step = "cannot set the palette";
        r = factory->CreatePalette(palette.out());
    }
    if (SUCCEEDED(r)) {
        r = palette->InitializeCustom(entries, 256);
    }
    if (SUCCEEDED(r)) {
        r = frame->SetPalette(palette.get());
    }
    if (SUCCEEDED(r)) {
        step = "cannot encode the picture";
        // One byte per pixel and no padding, so the stride is the width: a 720 x 400 text screen
        // has stride 720 and 288000 bytes.
        const UINT size = static_cast<UINT>(width) * static_cast<UINT>(height);
        r = frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width), size,
                               const_cast<BYTE*>(indices));
    }
    if (SUCCEEDED(r)) {
        // The frame must be committed before the encoder, whose commit completes the file in the
        // stream.
        r = frame->Commit();
    }
    if (SUCCEEDED(r)) {
        r = encoder->Commit();
    }
    HGLOBAL memory = nullptr;
    STATSTG written{};
    if (SUCCEEDED(r)) {
        step = "cannot read the encoded picture";
        // STATFLAG_NONAME leaves out the name, which the caller would otherwise have to free.
        r = stream->Stat(&written, STATFLAG_NONAME);
    }
    if (SUCCEEDED(r)) {
        r = GetHGlobalFromStream(stream.get(), &memory);
    }
    if (FAILED(r)) {
        error = failed(step, r);
        return false;
    }
    const void* bytes = GlobalLock(memory);
    if (bytes == nullptr) {
        error = failed(step, HRESULT_FROM_WIN32(GetLastError()));
        return false;
    }
    // The memory block can be larger than what was written, so the length comes from Stat and not
    // from the block.
    png.assign(static_cast<const char*>(bytes), static_cast<size_t>(written.cbSize.QuadPart));
    GlobalUnlock(memory);
    return true;
}

bool writeFramePng(const std::string& path, const vga::State& state, std::string& error) {
    // Static to keep 288000 bytes off the stack; a second call reuses the same buffer.
    static uint8_t textPixels[vga::TEXT_PIXEL_WIDTH * vga::TEXT_PIXEL_HEIGHT];
    const vga::Picture picture = vga::screenPicture(state, textPixels);
    std::string png;
    if (!encodeIndexedPng(picture.width, picture.height, picture.indices, state.dac, png, error)) {
        // The encoder knows no file name, so it is added here.
        error = path + ": " + error;
        return false;
    }
    return files::writeWholeFile(path, png, error);
}

} // namespace win32
