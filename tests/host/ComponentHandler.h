#pragma once
// A component handler that records what the plug-in tells its host: edits,
// restarts, dirty marks, group edits and context menus (IComponentHandler,
// IComponentHandler2, IComponentHandler3). Reference counted; made with a
// count of 1. Calls may come from any thread; the records are locked.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "pluginterfaces/vst/ivstcontextmenu.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace cvmtest {

// A context menu as a host makes it: items are kept, popup is recorded.
class RecordingContextMenu : public Steinberg::Vst::IContextMenu {
 public:
  struct Entry {
    Item item;
    Steinberg::Vst::IContextMenuTarget* target;  // held with a reference
  };

  RecordingContextMenu();
  virtual ~RecordingContextMenu();

  int PopupCount() const { return mPopupCount; }
  // Where the last popup asked the menu to open, in the view's coordinates.
  Steinberg::UCoord PopupX() const { return mPopupX; }
  Steinberg::UCoord PopupY() const { return mPopupY; }

  //--- IContextMenu
  Steinberg::int32 PLUGIN_API getItemCount() SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API getItem(Steinberg::int32 index, Item& item,
                                        Steinberg::Vst::IContextMenuTarget** target) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API addItem(const Item& item,
                                        Steinberg::Vst::IContextMenuTarget* target) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API removeItem(const Item& item,
                                           Steinberg::Vst::IContextMenuTarget* target) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API popup(Steinberg::UCoord x, Steinberg::UCoord y) SMTG_OVERRIDE;

  DECLARE_FUNKNOWN_METHODS

 private:
  std::vector<Entry> mEntries;
  int mPopupCount = 0;
  Steinberg::UCoord mPopupX = 0, mPopupY = 0;
};

class RecordingComponentHandler : public Steinberg::Vst::IComponentHandler,
                                  public Steinberg::Vst::IComponentHandler2,
                                  public Steinberg::Vst::IComponentHandler3 {
 public:
  enum class Call {
    kBeginEdit,
    kPerformEdit,
    kEndEdit,
    kRestart,
    kSetDirty,
    kRequestOpenEditor,
    kStartGroupEdit,
    kFinishGroupEdit,
    kCreateContextMenu
  };
  struct Event {
    Call call;
    Steinberg::Vst::ParamID id;        // edits and context menus
    Steinberg::Vst::ParamValue value;  // performEdit
    Steinberg::int32 flags;            // restartComponent; setDirty's state
  };

  RecordingComponentHandler();
  virtual ~RecordingComponentHandler();

  std::vector<Event> Events() const;
  // The events of one kind, in order.
  std::vector<Event> EventsOf(Call call) const;
  void Clear();
  // The menus made through createContextMenu, in order (each holds a
  // reference of the handler's own besides the plug-in's).
  std::vector<RecordingContextMenu*> Menus() const;

  //--- IComponentHandler
  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                            Steinberg::Vst::ParamValue valueNormalized) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) SMTG_OVERRIDE;
  //--- IComponentHandler2
  Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString name) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API startGroupEdit() SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API finishGroupEdit() SMTG_OVERRIDE;
  //--- IComponentHandler3
  Steinberg::Vst::IContextMenu* PLUGIN_API
  createContextMenu(Steinberg::IPlugView* plugView, const Steinberg::Vst::ParamID* paramId) SMTG_OVERRIDE;

  DECLARE_FUNKNOWN_METHODS

 private:
  Steinberg::tresult Record(Call call, Steinberg::Vst::ParamID id = 0, Steinberg::Vst::ParamValue value = 0,
                            Steinberg::int32 flags = 0);

  mutable std::mutex mMutex;
  std::vector<Event> mEvents;
  std::vector<RecordingContextMenu*> mMenus;
};

// A host that does something once from inside one of its calls, after the
// plug-in's own: an edit call, the making of a parameter menu (before the
// menu is handed out), or the popup of one it made (the menu runs its loop
// there). It hands the view a key, runs its event loop,
// closes the editor. Only once armed (at once unless told otherwise).
class ActingComponentHandler : public RecordingComponentHandler {
 public:
  enum class In { kBeginEdit, kPerformEdit, kEndEdit, kMenuCreate, kMenuPopup };

  ActingComponentHandler(In in, std::function<void()> act, bool armed = true);

  void Arm() { mArmed = true; }
  bool Acted() const { return mActed; }
  // How many of the menus it handed out were popped up.
  int Popups() const { return mPopups; }

  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                            Steinberg::Vst::ParamValue valueNormalized) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
  // Recorded like any menu; the one handed out acts in its popup.
  Steinberg::Vst::IContextMenu* PLUGIN_API
  createContextMenu(Steinberg::IPlugView* plugView, const Steinberg::Vst::ParamID* paramId) SMTG_OVERRIDE;

 private:
  // Acts when this is the call it was told of, the first time only.
  void ActIfIn(In in);

  In mIn;
  std::function<void()> mAct;
  bool mArmed;
  bool mActed = false;
  int mPopups = 0;
};

}  // namespace cvmtest
