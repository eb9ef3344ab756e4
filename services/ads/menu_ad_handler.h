// The menu-ad scene's way on, as far as sign-in needs it: leave for the hub's next scene. (A
// small stand-in: the menu-ad scene itself, with its ads and the mini more-games download that
// this way on starts when it is due, comes with the cross-promotion.)
#pragma once

class MenuAdHandler_Pelmora {
 public:
  // Loads the hub's `NextScene` asynchronously, replacing the current scenes (an error line
  // without a hub or a next scene).
  static void LoadGameScene();
};
