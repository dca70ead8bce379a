package org.veskaband.host;

/**
 * Gallery and camera. A real host opens its picker, saves the chosen image to a file and reports
 * the file's path through onImageSaved on the game's main thread. The desktop stand-in records
 * the request; imageSaved plays the host's part of reporting a saved file.
 */
public final class ImagePicker {
    private ImagePicker() {}

    public static void openPhoto() {
        HostCalls.record("ImagePicker.openPhoto()");
    }

    public static void openCamera() {
        HostCalls.record("ImagePicker.openCamera()");
    }

    /** Implemented by the game library: the full path of the image file just saved. */
    public static native void onImageSaved(String path);

    /** Reports a saved image to the game, as the host does once the file is written. */
    public static void imageSaved(String path) {
        onImageSaved(path);
    }
}
