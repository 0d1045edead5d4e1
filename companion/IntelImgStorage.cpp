// The image storage members arrive with the image model.
