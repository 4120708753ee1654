// JavaScript the wasm app links (emcc --js-library).
mergeInto(LibraryManager.library, {
  // SDL2's Web Audio output calls these two runtime helpers from its inline
  // JavaScript, which does not declare them; web/frame_loop_web.cpp calls this once
  // so that they are linked.
  quietus_link_sdl_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  quietus_link_sdl_audio_helpers: function () {},
});
