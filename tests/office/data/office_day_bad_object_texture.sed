# The demo office whose object-skin trigger names shape 7 of the five
# alternate shapes: the game ends when it fires, naming the trigger.
/TriggerName: CrateRed :end/,/FrequencyInDays/s/Parameter: 1 :end/Parameter: 7 :end/
