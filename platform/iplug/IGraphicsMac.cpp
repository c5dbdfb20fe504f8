/*
 * Joins the editor's base graphics class to its X11 view and to the desktop's services. OpenWindow
 * makes the view and CloseWindow gives it up; in between, drawing, prompts, menus, the cursor and
 * the clipboard go through mGraphicsCocoa, which is null at other times and is tested before use.
 * Message boxes and file choosers work without a view, but an open one is told to drop the input
 * that came in meanwhile. Images and resource paths are looked up in the bundle named by
 * mBundleID, so that id must be set before they are requested.
 */
#include "platform/iplug/IGraphicsMac.h"

#include <sys/stat.h>

#include <cstring>
#include <new>

#include "platform/iplug/IBitmapCache.h"
#include "platform/iplug/IGraphicsCocoa.h"
#include "platform/lice/lice.h"
#include "platform/os/BundleRegistry.h"
#include "platform/os/DesktopMessageBox.h"
#include "platform/os/DesktopPaths.h"
#include "platform/os/DocumentOpener.h"
#include "platform/os/FilePrompt.h"

namespace {

constexpr const char* kResourceFolder = "/Contents/Resources/";

// stat follows symbolic links, so a link to a file passes, while a folder or a dangling link does
// not.
bool IsRegularFile(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The bundle's file for resource name of type type, or false.
bool FindResource(const char* bundleID, const char* name, const char* type, WDL_String* pOut) {
  WDL_String path;
  // An empty id fails here without a lookup. pOut is written only once the file is known to exist,
  // and GetResourcePath relies on that to leave its caller's string unchanged.
  if (!*bundleID || !FindBundlePath(bundleID, &path)) return false;
  path.Append(kResourceFolder);
  path.Append(name);
  path.Append(".");
  path.Append(type);
  if (!IsRegularFile(path.Get())) return false;
  pOut->Set(path.Get());
  return true;
}

// The last path component without its extension.
WDL_String ResourceName(const char* fileName) {
  const char* slash = std::strrchr(fileName, '/');
  const char* base = slash ? slash + 1 : fileName;
  // The dot is searched for after the last slash, so one in a folder name does no harm:
  // "v1.2/knob" gives "knob". Only the last extension goes, so "img/knob.big.png" gives
  // "knob.big", and ".png" gives an empty name.
  const char* dot = std::strrchr(base, '.');
  WDL_String name(base);
  if (dot) name.SetLength(static_cast<int>(dot - base));
  return name;
}

bool HasPngExtension(const char* name) {
  // Upper or lower case does not matter here, but OSLoadBitmap then looks for the file with a
  // lower-case "png".
  const char* dot = std::strrchr(name, '.');
  return dot && strcasecmp(dot + 1, "png") == 0;
}

}  // namespace

IGraphicsMac::IGraphicsMac(IPlugBase* plug, int w, int h, int fps) : IGraphics(plug, w, h, fps) {}

IGraphicsMac::~IGraphicsMac() {
  // The plug-in is going: there is no host left to end an edit with.
  mEditParams.Resize(0, false);
  // Done here because the base destructor runs after this class's members are gone, and closing
  // the view still needs them. A virtual call in a destructor runs this class's own version.
  CloseWindow();
  delete mColorSpace;
  mColorSpace = nullptr;
}

bool IGraphicsMac::DrawScreen(IRECT* pR, bool partial) {
  if (!mGraphicsCocoa || !mDrawBitmap) return false;
  if (!mColorSpace) mColorSpace = new IColorSpace();
  // pR is read only for a partial draw, so a full one may pass null.
  const IRECT dest = partial ? *pR : IRECT(0, 0, Width(), Height());
  return mGraphicsCocoa->PutBitmap(mDrawBitmap, dest, &mRetinaBuf);
}

void IGraphicsMac::Resize(int w, int h) {
  // An unchanged size returns before the prompt or menu is cancelled, so a repeated request does
  // not interrupt the user.
  if (w == Width() && h == Height()) return;
  // The prompt holds its control, which the resize deletes.
  if (mGraphicsCocoa) mGraphicsCocoa->endUserInput();
  if (mGraphicsCocoa) mGraphicsCocoa->setIsResizing(true);
  IGraphics::Resize(w, h);
  if (mGraphicsCocoa) {
    mGraphicsCocoa->setFrameSize(w, h);
    mGraphicsCocoa->setIsResizing(false);
  }
}

bool IGraphicsMac::CreateIPopupMenu(const IPopupMenu* pMenu, const IRECT* pAreaRect, const IText* pText,
                                    std::function<void(int)> onChosen) {
  if (!mGraphicsCocoa || !pMenu || !pAreaRect || !pText) return false;
  mGraphicsCocoa->CreatePopupMenu(*pMenu, *pText, *pAreaRect, std::move(onChosen));
  // The view's call returns nothing, so success is read from whether a menu is now open. True says
  // only that it opened; the choice arrives later through onChosen.
  return mGraphicsCocoa->GetPopupMenu() != nullptr;
}

void IGraphicsMac::CreateTextEntry(IControl* pControl, const IText* pText, const IRECT* pTextRect,
                                   const char* str, IParam* pParam) {
  if (mGraphicsCocoa) mGraphicsCocoa->CreateTextEntry(pControl, pText, pTextRect, str, pParam);
}

void* IGraphicsMac::OpenWindow(void* pParent) {
  // Runs before the parent is tested, so a null parent still closes the view that was open.
  CloseWindow();
  if (!pParent) return nullptr;
  // The first frame needs every image and the texts' fonts: the images
  // decode while the window is made and the texts are measured, and are
  // all there when the first frame is drawn. No thread outlives this call.
  IBitmapCache::Decoding decoding;
  // pParent is cast unchecked and must point to an IX11Parent. The view keeps a pointer back to
  // this object, which CloseWindow clears.
  mGraphicsCocoa = IGraphicsCocoa_vMurrel_vst3::Open(this, *static_cast<const IX11Parent*>(pParent));
  if (!mGraphicsCocoa) return nullptr;
  // Without memory for the texts' fonts the window does not open.
  try {
    SettleControlPlaces();
  } catch (const std::bad_alloc&) {
    // This also sets mGraphicsCocoa to null, so the return below reports the failure.
    CloseWindow();
  }
  return mGraphicsCocoa;
}

void IGraphicsMac::CloseWindow() {
  mHostSubWindow = nullptr;
  if (!mGraphicsCocoa) return;
  // The release of a press will not come any more. The host may close the
  // window itself when it hears the edit end.
  CancelMouseInteraction();
  if (!mGraphicsCocoa) return;
  // The pointer must not stay invisible over the host's window.
  if (mCursorHidden) {
    mGraphicsCocoa->SetCursorHidden(false);
    // The base version is called on purpose: this class's own would also move the pointer back to
    // where it was hidden.
    IGraphics::ShowMouseCursor();
  }
  // Events that are still on their way must find no editor.
  mGraphicsCocoa->SetGraphics(nullptr);
  // When the host is inside a call into the view, the view outlives this line until that call
  // returns. That is why its way back to the editor was cut first and the pointer is dropped right
  // after.
  IGraphicsCocoa_vMurrel_vst3::Close(mGraphicsCocoa);
  mGraphicsCocoa = nullptr;
}

void* IGraphicsMac::GetWindow() { return mGraphicsCocoa; }

void IGraphicsMac::AttachSubWindow(void* hostWindow) {
  // Set only after OpenWindow, which clears it through CloseWindow at its start.
  if (OpenWindow(hostWindow)) mHostSubWindow = hostWindow;
}

void IGraphicsMac::RemoveSubWindow() {
  // Closes only a view that AttachSubWindow opened; one opened through OpenWindow directly leaves
  // mHostSubWindow null and stays.
  if (mHostSubWindow) CloseWindow();
}

void IGraphicsMac::EndUserInput() {
  if (mGraphicsCocoa) mGraphicsCocoa->endUserInput();
}

bool IGraphicsMac::GetTextFromClipboard(WDL_String* pStr) {
  return mGraphicsCocoa && pStr && mGraphicsCocoa->GetTextFromClipboard(pStr);
}

void IGraphicsMac::HideMouseCursor() {
  // A second hide must not overwrite the saved pointer position that ShowMouseCursor goes back to.
  if (mCursorHidden) return;
  IGraphics::HideMouseCursor();
  if (!mGraphicsCocoa) return;
  mGraphicsCocoa->GetMousePoint(&mHiddenMousePointX, &mHiddenMousePointY);
  mGraphicsCocoa->SetCursorHidden(true);
}

void IGraphicsMac::ShowMouseCursor() {
  if (!mCursorHidden) return;
  if (mGraphicsCocoa) {
    mGraphicsCocoa->SetCursorHidden(false);
    // A negative coordinate is no point inside the window, so the pointer then stays where it is.
    if (mHiddenMousePointX >= 0 && mHiddenMousePointY >= 0)
      mGraphicsCocoa->WarpPointer(mHiddenMousePointX, mHiddenMousePointY);
  }
  IGraphics::ShowMouseCursor();
}

void IGraphicsMac::UpdateTooltips() {
  if (mGraphicsCocoa) mGraphicsCocoa->UpdateTooltips();
}

bool IGraphicsMac::OpenURL(const char* url) { return OpenAddress(url); }

int IGraphicsMac::ShowMessageBox(const char* text, const char* caption, int type) {
  MessageBoxButtons buttons = MessageBoxButtons::kOk;
  switch (type) {
    case kMB_OKCANCEL:
      buttons = MessageBoxButtons::kOkCancel;
      break;
    case kMB_YESNOCANCEL:
      buttons = MessageBoxButtons::kYesNoCancel;
      break;
    case kMB_YESNO:
      buttons = MessageBoxButtons::kYesNo;
      break;
    case kMB_RETRYCANCEL:
      buttons = MessageBoxButtons::kRetryCancel;
      break;
    default:
      break;
  }
  const MessageBoxAnswer answer = ShowDesktopMessageBox(text, caption, buttons);
  if (mGraphicsCocoa) mGraphicsCocoa->DropInputDuringDialog();
  switch (answer) {
    case MessageBoxAnswer::kOk:
      return kIDOK;
    case MessageBoxAnswer::kYes:
      return kIDYES;
    case MessageBoxAnswer::kNo:
      return kIDNO;
    case MessageBoxAnswer::kRetry:
      return kIDRETRY;
    case MessageBoxAnswer::kCancel:
      break;
  }
  // Cancel ends here, as would an answer that the switch does not name.
  return kIDCANCEL;
}

void IGraphicsMac::HostPath(WDL_String* pPath) { ProgramFile(pPath); }

void IGraphicsMac::PluginPath(WDL_String* pPath) {
  WDL_String bundle;
  // With no id or no bundle found the result is set to empty, unlike GetResourcePath, which leaves
  // the caller's string alone.
  if (*mBundleID.Get() && FindBundlePath(mBundleID.Get(), &bundle)) {
    ParentFolder(bundle.Get(), pPath);
  } else {
    pPath->Set("");
  }
}

void IGraphicsMac::DesktopPath(WDL_String* pPath) { DesktopFolder(pPath); }

void IGraphicsMac::AppSupportPath(WDL_String* pPath, bool isSystem) {
  if (isSystem) {
    SystemDataFolder(pPath);
  } else {
    DataHomeFolder(pPath);
  }
}

void IGraphicsMac::SandboxSafeAppSupportPath(WDL_String* pPath) { ConfigHomeFolder(pPath); }

void IGraphicsMac::GetResourcePath(WDL_String* pOut, const char* fileName) {
  if (!fileName) return;
  const char* dot = std::strrchr(fileName, '.');
  const char* type = dot ? dot + 1 : fileName;
  const WDL_String name = ResourceName(fileName);
  // Names such as ".png" or "img/" leave nothing to look for and return with pOut unchanged.
  if (!*name.Get()) return;
  FindResource(mBundleID.Get(), name.Get(), type, pOut);
}

bool IGraphicsMac::GetScreenSize(int* pWidth, int* pHeight) {
  return IGraphicsCocoa_vMurrel_vst3::GetScreenSize(pWidth, pHeight);
}

void IGraphicsMac::PromptForFile(WDL_String* pFilename, EFileAction action, WDL_String* pDir,
                                 const char* extensions) {
  if (!pFilename) return;
  const std::string path =
      PromptForFilePath(action == kFileSave ? FilePromptMode::kSave : FilePromptMode::kOpen,
                        pDir ? pDir->Get() : nullptr, extensions);
  if (mGraphicsCocoa) mGraphicsCocoa->DropInputDuringDialog();
  // An empty path clears the file name; having no slash, it leaves pDir as it was.
  pFilename->Set(path.c_str());
  const size_t slash = path.rfind('/');
  // The folder is kept without its trailing slash, except for the root: "/home/me/a.wav" has its
  // last slash at 8 and gives "/home/me", while "/a.wav" has it at 0 and keeps one character, "/".
  if (pDir && slash != std::string::npos) pDir->Set(path.c_str(), slash > 0 ? static_cast<int>(slash) : 1);
}

LICE_IBitmap* IGraphicsMac::OSLoadBitmap(int, const char* name) {
  if (!name || !HasPngExtension(name)) return nullptr;
  WDL_String path;
  // The numeric id plays no part, and a folder in name is dropped: "img/knob.png" is looked up as
  // "knob" directly in the bundle's resource folder.
  if (!FindResource(mBundleID.Get(), ResourceName(name).Get(), "png", &path)) return nullptr;
  return LICE_OpenPNG(path.Get());
}
