# The demo office with three values out of range: the start camera's zoom 9,
# a saved camera on viewpoint 40 and a character skin 99.  The game lists
# each in ParseErrors.txt and plays on with a value in range.
s/ViewAmountZoom: 2 :end/ViewAmountZoom: 9 :end/
/^ORGANIZATION:/i\
CAMERASTATE:\
     SVsaveFrom.x: 80.0 :end\
     SVsaveFrom.y: 40.0 :end\
     SVsaveFrom.z: 60.0 :end\
     SVsaveTo.x: 81.0 :end\
     SVsaveTo.y: 0.0 :end\
     SVsaveTo.z: 90.0 :end\
     SVcurrentViewPoint: 40 :end\
:end\

s/AlternateTexture: 1 :end/AlternateTexture: 99 :end/
