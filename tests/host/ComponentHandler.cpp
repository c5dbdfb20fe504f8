/*
 * Records the calls a plug-in makes to its host, and can run a test's action from inside one of
 * them. Edit, restart, dirty and group calls pass through Record, which appends an event under the
 * mutex; readers get copies taken under the same mutex. Context menus are kept in a second list
 * with a reference of the handler's own. The acting handler records through its base class first
 * and then runs its action at most once, with the mutex free.
 */
#include "tests/host/ComponentHandler.h"

#include "tests/host/HostUnknown.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {

RecordingContextMenu::RecordingContextMenu() { FUNKNOWN_CTOR; }

RecordingContextMenu::~RecordingContextMenu() {
  for (Entry& entry : mEntries)
    if (entry.target) entry.target->release();
}

int32 PLUGIN_API RecordingContextMenu::getItemCount() { return static_cast<int32>(mEntries.size()); }

// The target is lent: no reference is added, so a caller that keeps it past the menu or the item's
// removal must add one.
tresult PLUGIN_API RecordingContextMenu::getItem(int32 index, Item& item, IContextMenuTarget** target) {
  // The check comes before the cast to size_t, where a negative index would become a huge one. On
  // an empty menu even index 0 is refused.
  if (index < 0 || index >= getItemCount()) return kInvalidArgument;
  item = mEntries[static_cast<size_t>(index)].item;
  if (target) *target = mEntries[static_cast<size_t>(index)].target;
  return kResultOk;
}

tresult PLUGIN_API RecordingContextMenu::addItem(const Item& item, IContextMenuTarget* target) {
  if (target) target->addRef();
  mEntries.push_back({item, target});
  return kResultOk;
}

// An item matches by its tag and the same target pointer; name and flags are not compared. Of
// duplicates, the first added goes and the rest stay.
tresult PLUGIN_API RecordingContextMenu::removeItem(const Item& item, IContextMenuTarget* target) {
  for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
    if (it->item.tag == item.tag && it->target == target) {
      // Gives back the reference taken in addItem, while the entry still exists to read it from.
      if (it->target) it->target->release();
      mEntries.erase(it);
      return kResultOk;
    }
  }
  return kResultFalse;
}

tresult PLUGIN_API RecordingContextMenu::popup(UCoord x, UCoord y) {
  ++mPopupCount;
  mPopupX = x;
  mPopupY = y;
  return kResultOk;
}

tresult PLUGIN_API RecordingContextMenu::queryInterface(const TUID queriedId, void** obj) {
  return QueryInterfaces<IContextMenu>(this, queriedId, obj);
}

IMPLEMENT_REFCOUNT(RecordingContextMenu)

RecordingComponentHandler::RecordingComponentHandler() { FUNKNOWN_CTOR; }

// Drops just the handler's own references; a menu on which someone else holds one lives on.
RecordingComponentHandler::~RecordingComponentHandler() {
  for (RecordingContextMenu* menu : mMenus) menu->release();
}

std::vector<RecordingComponentHandler::Event> RecordingComponentHandler::Events() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mEvents;
}

std::vector<RecordingComponentHandler::Event> RecordingComponentHandler::EventsOf(Call call) const {
  std::vector<Event> found;
  // Filters a copy. Events takes the lock itself, and the mutex is not recursive, so locking here
  // as well would deadlock.
  for (const Event& event : Events())
    if (event.call == call) found.push_back(event);
  return found;
}

// Menus stay listed and referenced; only the events go.
void RecordingComponentHandler::Clear() {
  std::lock_guard<std::mutex> lock(mMutex);
  mEvents.clear();
}

std::vector<RecordingContextMenu*> RecordingComponentHandler::Menus() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mMenus;
}

tresult RecordingComponentHandler::Record(Call call, ParamID id, ParamValue value, int32 flags) {
  std::lock_guard<std::mutex> lock(mMutex);
  mEvents.push_back({call, id, value, flags});
  return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::beginEdit(ParamID id) { return Record(Call::kBeginEdit, id); }

tresult PLUGIN_API RecordingComponentHandler::performEdit(ParamID id, ParamValue valueNormalized) {
  return Record(Call::kPerformEdit, id, valueNormalized);
}

tresult PLUGIN_API RecordingComponentHandler::endEdit(ParamID id) { return Record(Call::kEndEdit, id); }

tresult PLUGIN_API RecordingComponentHandler::restartComponent(int32 flags) {
  return Record(Call::kRestart, 0, 0, flags);
}

tresult PLUGIN_API RecordingComponentHandler::setDirty(TBool state) {
  return Record(Call::kSetDirty, 0, 0, state ? 1 : 0);
}

tresult PLUGIN_API RecordingComponentHandler::requestOpenEditor(FIDString /*name*/) {
  return Record(Call::kRequestOpenEditor);
}

tresult PLUGIN_API RecordingComponentHandler::startGroupEdit() { return Record(Call::kStartGroupEdit); }

tresult PLUGIN_API RecordingComponentHandler::finishGroupEdit() { return Record(Call::kFinishGroupEdit); }

IContextMenu* PLUGIN_API RecordingComponentHandler::createContextMenu(IPlugView* /*plugView*/,
                                                                      const ParamID* paramId) {
  auto* menu = new RecordingContextMenu();
  std::lock_guard<std::mutex> lock(mMutex);
  // The flag tells a menu for parameter 0 (id 0, flags 1) from one made without a parameter (id 0,
  // flags 0).
  mEvents.push_back({Call::kCreateContextMenu, paramId ? *paramId : 0, 0, paramId ? 1 : 0});
  menu->addRef();  // the handler's own, so that tests can look at it after the plug-in released it
  mMenus.push_back(menu);
  return menu;
}

tresult PLUGIN_API RecordingComponentHandler::queryInterface(const TUID queriedId, void** obj) {
  return QueryInterfaces<IComponentHandler, IComponentHandler2, IComponentHandler3>(this, queriedId, obj);
}

IMPLEMENT_REFCOUNT(RecordingComponentHandler)

ActingComponentHandler::ActingComponentHandler(In in, std::function<void()> act, bool armed)
    : mIn(in), mAct(std::move(act)), mArmed(armed) {}

tresult PLUGIN_API ActingComponentHandler::beginEdit(ParamID id) {
  const tresult result = RecordingComponentHandler::beginEdit(id);
  ActIfIn(In::kBeginEdit);
  return result;
}

tresult PLUGIN_API ActingComponentHandler::performEdit(ParamID id, ParamValue valueNormalized) {
  const tresult result = RecordingComponentHandler::performEdit(id, valueNormalized);
  ActIfIn(In::kPerformEdit);
  return result;
}

tresult PLUGIN_API ActingComponentHandler::endEdit(ParamID id) {
  const tresult result = RecordingComponentHandler::endEdit(id);
  ActIfIn(In::kEndEdit);
  return result;
}

namespace {

class ActingMenu : public RecordingContextMenu {
 public:
  explicit ActingMenu(std::function<void()> onPopup) : mOnPopup(std::move(onPopup)) {}
  tresult PLUGIN_API popup(UCoord x, UCoord y) override {
    mOnPopup();
    return RecordingContextMenu::popup(x, y);
  }

 private:
  std::function<void()> mOnPopup;
};

}  // namespace

IContextMenu* PLUGIN_API ActingComponentHandler::createContextMenu(IPlugView* plugView, const ParamID* paramId) {
  // The base call returns a menu with two references, the caller's and the handler's. The caller's
  // is dropped here, so the menu stays in Menus() while the plug-in gets a separate acting one,
  // which is not listed there.
  if (IContextMenu* recorded = RecordingComponentHandler::createContextMenu(plugView, paramId)) recorded->release();
  ActIfIn(In::kMenuCreate);
  return new ActingMenu([this] {
    // Counts each popup, even when the action is unarmed or has already run.
    ++mPopups;
    ActIfIn(In::kMenuPopup);
  });
}

void ActingComponentHandler::ActIfIn(In in) {
  if (in != mIn || !mArmed || mActed) return;
  // Set before the action runs, so that an action which leads back into the same call does not
  // start itself again.
  mActed = true;
  mAct();
}

}  // namespace cvmtest
