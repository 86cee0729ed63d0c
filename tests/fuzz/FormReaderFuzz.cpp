// Any text given to the form reader either loads or raises EReadError: nothing else may
// escape, crash, overflow the stack or leak. The standard classes and the component
// library's are registered, so their property writers are reached too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "toolkit/FormReader.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/JPEGImage.h"
#include "setupctrls/SetupCtrls.h"
#include "toolkit/StandardClasses.h"

namespace {

// The root: a plain form with two published methods that events can name.
class TFuzzForm : public TForm {
  TK_CLASS(TFuzzForm, TForm)
 public:
  using TForm::TForm;
  void FormCreate(TObject*) {}
  void Clicked(TObject*) {}
};
TK_IMPLEMENT_CLASS(TFuzzForm, TForm)

void RegisterFuzzClasses() {
  RegisterStandardClasses();
  RegisterSetupCtrls();
  RegisterComponentClass<TFuzzForm, TForm>({});
  RegisterPublishedMethods<TFuzzForm>({
      PublishedMethod<&TFuzzForm::FormCreate>("FormCreate"),
      PublishedMethod<&TFuzzForm::Clicked>("Clicked"),
  });
}

}  // namespace

// The board picture's JPEG graphic decodes with a budget of one megapixel here, as in the
// JPEG target: every input stays cheap, so a slow one stands out.
constexpr std::uint64_t kFuzzMaxPixels = 1024 * 1024;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool budget = (TJPEGImage::SetMaxPixels(kFuzzMaxPixels), true);
  (void)budget;
  static THeadlessSession session;
  static const bool registered = (RegisterFuzzClasses(), true);
  (void)registered;
  auto form = std::make_unique<TFuzzForm>(nullptr);
  try {
    TReader::ReadRootComponent(form.get(), String(reinterpret_cast<const char*>(data), size));
  } catch (const EReadError& e) {
    // To see why the seeds or a corpus are refused: SETTINGS_FUZZ_VERBOSE=1.
    if (std::getenv("SETTINGS_FUZZ_VERBOSE")) std::fprintf(stderr, "%s\n", e.what());
  }
  return 0;
}
