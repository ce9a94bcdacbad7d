/*
 * Fills tables of function pointers with the UI's own functions, so that code below the UI can
 * open menus, show the achievement popup and put up the load indicator without including a UI
 * header. Two tables go through setters; the game's services table is written in place.
 */
#include "UI/Install.h"

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "SRCGAME/framework/editionServices.h"
#include "UI/DlgOptions.h"
#include "UI/GenericMenu.h"
#include "UI/LoadIndicator.h"
#include "UI/MainMenu.h"
#include "UI/MsgBox.h"
#include "UI/Overlay.h"
#include "UI/PauseMenu.h"
#include "UI/Widgets.h"

namespace {

// The opener slot wants a plain function, so this one builds the overlay and puts it on the stack.
void OpenConfirmExit(const OverlayHandler& handler) { PushOverlay(new ConfirmExitOverlay(handler), true); }

}  // namespace

void InstallEditionMenus() {
  OverlayOpeners openers;
  openers.clearOverlays = ClearOverlays;
  openers.mainMenu = OpenMainMenu;
  openers.pauseMenu = OpenPauseMenu;
  openers.genericMenu = OpenGenericMenu;
  openers.options = OpenOptionsDialog;
  openers.confirmExit = OpenConfirmExit;
  openers.createStatusBar = CreateGameStatusBar;
  openers.destroyStatusBar = DestroyGameStatusBar;
  openers.takeScreenButtonClick = TakeGameScreenButtonClick;
  SetOverlayOpeners(openers);

  AchievementNoticeHooks notice;
  notice.showPopup = ShowPopup;
  notice.playNotice = AudioPlayback::MidPlayNotice;
  SetAchievementNoticeHooks(notice);

  EditionServices& game = editionServices();
  game.ShowLoadIndicator = ::ShowLoadIndicator;
  game.HideLoadIndicator = ::HideLoadIndicator;
}
